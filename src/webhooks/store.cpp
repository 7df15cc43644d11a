/*
 * Runs the SQL for the webhook table through the application database and turns its rows into
 * Webhook records. Listing reads each row by column position and parses the events column from
 * JSON text. Creating and updating write events back as compact JSON text and stamp times with
 * core::now_rfc3339. Updates pick one of two statements by the SecretChange, and every statement
 * except the status update is limited to the given tenant.
 */
#include "webhooks/store.hpp"

#include "core/utc_time.hpp"
#include "core/uuid.hpp"

namespace webhooks {
namespace {

using db::AppDbError;
using db::Row;

// read_webhook reads columns by index, so this SELECT's column order must stay in step with it.
constexpr std::string_view kList =
    "SELECT id, name, url, secret, enabled, events, created_at, updated_at, last_triggered_at, last_status\n"
    "             FROM webhooks WHERE tenant_id = $1 ORDER BY created_at DESC";
constexpr std::string_view kInsert =
    "INSERT INTO webhooks (id, tenant_id, name, url, secret, enabled, events, created_at, updated_at)\n"
    "             VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)";
constexpr std::string_view kUpdateKeepSecret =
    "UPDATE webhooks SET name = $1, url = $2, enabled = $3, events = $4, updated_at = $5\n"
    "             WHERE id = $6 AND tenant_id = $7";
// Uses $8 for the secret so the seven parameters shared with kUpdateKeepSecret keep their numbers;
// update_webhook appends the secret last.
constexpr std::string_view kUpdateWithSecret =
    "UPDATE webhooks SET name = $1, url = $2, enabled = $3, events = $4, updated_at = $5, secret = $8\n"
    "             WHERE id = $6 AND tenant_id = $7";
constexpr std::string_view kDelete = "DELETE FROM webhooks WHERE id = $1 AND tenant_id = $2";
// Filters on id alone, with no tenant condition, unlike every other statement here.
constexpr std::string_view kStatus = "UPDATE webhooks SET last_triggered_at = $1, last_status = $2 WHERE id = $3";

std::vector<std::string> parse_events(const std::string& text) {
  auto json = core::parse(text);
  // Text that is not JSON, or JSON that is not a list of texts, yields an empty list rather than
  // an error, so such a webhook matches no event.
  if (!json) return {};
  auto events = core::reader::text_list(*json);
  return events ? std::move(*events) : std::vector<std::string>{};
}

// Compact; the writer replaces invalid UTF-8 rather than failing.
std::string events_text(const std::vector<std::string>& events) { return core::to_text(core::Json(events)); }

// Reads each column at the index kList selects it at; read failures are not checked here but left
// on the row for the caller.
Webhook read_webhook(Row& r) {
  Webhook w;
  w.id = r.text(0);
  w.name = r.text(1);
  w.url = r.text(2);
  w.secret = r.opt_text(3);
  w.enabled = r.opt_bool(4).value_or(true);
  w.events = parse_events(r.text(5));
  w.created_at = r.text(6);
  w.updated_at = r.text(7);
  w.last_triggered_at = r.opt_text(8);
  w.last_status = r.opt_text(9);
  return w;
}

}  // namespace

std::expected<std::vector<Webhook>, AppDbError> get_webhooks(const db::AppDatabase& db, std::string_view tenant_id) {
  auto result = db.query(kList, {tenant_id});
  if (!result) return std::unexpected(result.error());
  std::vector<Webhook> out;
  for (int i = 0; i < result->rows(); ++i) {
    Row row(*result, i);
    out.push_back(read_webhook(row));
    // Checked after read_webhook has run on the row, so one unreadable row fails the whole listing
    // instead of being skipped.
    if (row.error()) return std::unexpected(AppDbError::database(*row.error()));
  }
  return out;
}

std::expected<Webhook, AppDbError> create_webhook(const db::AppDatabase& db, std::string_view tenant_id,
                                                 std::string_view name, std::string_view url,
                                                 const std::optional<std::string>& stored_secret,
                                                 const std::vector<std::string>& events) {
  auto id = core::new_uuid_v4();
  // A failure to make the id is reported as a database error, and nothing is inserted.
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  const std::string now = core::now_rfc3339();
  // One now serves as both created_at and updated_at. The returned record repeats the inserted
  // values instead of reading the row back.
  auto done = db.query(kInsert, {*id, tenant_id, name, url, stored_secret, true, events_text(events), now, now});
  if (!done) return std::unexpected(done.error());
  return Webhook{.id = *id,
                 .name = std::string(name),
                 .url = std::string(url),
                 .secret = stored_secret,
                 .enabled = true,
                 .events = events,
                 .created_at = now,
                 .updated_at = now,
                 .last_triggered_at = std::nullopt,
                 .last_status = std::nullopt};
}

std::expected<bool, AppDbError> update_webhook(const db::AppDatabase& db, std::string_view id,
                                              std::string_view tenant_id, std::string_view name,
                                              std::string_view url, const SecretChange& secret, bool enabled,
                                              const std::vector<std::string>& events) {
  // Parameter order matches $1 to $7 of both update statements: name, url, enabled, events,
  // updated_at, id, tenant_id.
  db::Params params{name, url, enabled, events_text(events), core::now_rfc3339(), id, tenant_id};
  std::string_view sql = kUpdateKeepSecret;
  if (std::holds_alternative<ClearSecret>(secret)) {
    sql = kUpdateWithSecret;
    // Clearing binds an empty optional as $8; KeepSecret adds no eighth parameter and runs the
    // statement that leaves the secret column untouched.
    params.emplace_back(std::optional<std::string>{});
  } else if (const auto* set = std::get_if<SetSecret>(&secret)) {
    sql = kUpdateWithSecret;
    params.emplace_back(set->stored);
  }
  auto done = db.query(sql, params);
  if (!done) return std::unexpected(done.error());
  // True when some row of this id and tenant was affected; zero rows means the webhook is missing
  // or belongs to another tenant.
  return done->affected() > 0;
}

std::expected<bool, AppDbError> delete_webhook(const db::AppDatabase& db, std::string_view id,
                                              std::string_view tenant_id) {
  auto done = db.query(kDelete, {id, tenant_id});
  if (!done) return std::unexpected(done.error());
  return done->affected() > 0;
}

std::expected<void, AppDbError> update_webhook_status(const db::AppDatabase& db, std::string_view id,
                                                     std::string_view status) {
  // The attempt time is taken here, not passed in, so it records when the status was written.
  auto done = db.query(kStatus, {core::now_rfc3339(), status, id});
  if (!done) return std::unexpected(done.error());
  return {};
}

}  // namespace webhooks
