/*
 * Maps one claimed_leads row, read by the column positions of kClaimedLeadColumns, to a
 * ClaimedLead.
 */
#include "claims/claimed_lead_row.hpp"

namespace claims {

models::ClaimedLead read_claimed_lead(db::Row& r) {
  // Positions 0 to 22 must follow the order of kClaimedLeadColumns; reordering either one shifts
  // every later field. A NULL flag becomes false, while its _at time stays an empty optional.
  return {.id = r.text(0),
          .tenant_id = r.text(1),
          .user_id = r.text(2),
          .lead_id = r.i64(3),
          .docket_number = r.text(4),
          .claimed_at = r.text(5),
          .notes = r.opt_text(6),
          .enriched = r.opt_bool(7).value_or(false),
          .enriched_at = r.opt_text(8),
          .exported = r.opt_bool(9).value_or(false),
          .exported_at = r.opt_text(10),
          .validated = r.opt_bool(11).value_or(false),
          .validated_at = r.opt_text(12),
          .mailed = r.opt_bool(13).value_or(false),
          .mailed_at = r.opt_text(14),
          .emailed = r.opt_bool(15).value_or(false),
          .emailed_at = r.opt_text(16),
          .texted = r.opt_bool(17).value_or(false),
          .texted_at = r.opt_text(18),
          .responded = r.opt_bool(19).value_or(false),
          .responded_at = r.opt_text(20),
          .hired = r.opt_bool(21).value_or(false),
          .hired_at = r.opt_text(22)};
}

}  // namespace claims
