/*
 * Changes one claimed lead's flag or note with a single UPDATE that is confined to the id and the
 * tenant. Both go through run, which turns zero affected rows into NotFound. Flag statements are
 * built from the fixed names of flag_column, and every value is bound as a parameter.
 */
#include "claims/outreach_store.hpp"

#include <fmt/format.h>

#include "core/utc_time.hpp"

namespace claims {
namespace {

constexpr std::string_view kNotes = "UPDATE claimed_leads SET notes = $1 WHERE id = $2 AND tenant_id = $3";

// One statement; one that matched no row of the tenant is NotFound.
StoreResult<void> run(const db::AppDatabase& db, std::string_view sql, const db::Params& params) {
  auto done = db.query(sql, params);
  if (!done) return std::unexpected(done.error());
  // Zero rows means no row had that id within the tenant, so another tenant's id reads the same as
  // an unknown one.
  if (done->affected() == 0) return std::unexpected(db::AppDbError::not_found());
  return {};
}

}  // namespace

std::string_view flag_column(OutreachFlag flag) {
  switch (flag) {
    case OutreachFlag::Mailed:
      return "mailed";
    case OutreachFlag::Emailed:
      return "emailed";
    case OutreachFlag::Texted:
      return "texted";
    case OutreachFlag::Responded:
      return "responded";
    case OutreachFlag::Hired:
      return "hired";
  }
  return "";
}

StoreResult<void> set_outreach_flag(const db::AppDatabase& db, std::string_view tenant_id,
                                    std::string_view claimed_lead_id, OutreachFlag flag, bool value) {
  // The column names come from the fixed table above, never from input.
  const std::string sql =
      fmt::format("UPDATE claimed_leads SET {0} = $1, {0}_at = $2 WHERE id = $3 AND tenant_id = $4", flag_column(flag));
  std::optional<std::string> at;
  // When false, at stays empty and is bound as NULL, which clears the flag's time.
  if (value) at = core::now_rfc3339();
  return run(db, sql, {value, at, claimed_lead_id, tenant_id});
}

StoreResult<void> update_claimed_lead_notes(const db::AppDatabase& db, std::string_view tenant_id,
                                            std::string_view claimed_lead_id, const std::optional<std::string>& notes) {
  // The parameters follow kNotes: the note is $1, the id $2 and the tenant $3.
  return run(db, kNotes, {notes, claimed_lead_id, tenant_id});
}

}  // namespace claims
