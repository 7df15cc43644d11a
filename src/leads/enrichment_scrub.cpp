/*
 * Clears a lead's optional contact fields in place: the defendant's six through one function,
 * which the wider scrub calls before also clearing the plaintiff's phone and e-mail.
 */
#include "leads/enrichment_scrub.hpp"

namespace leads {

void withhold_defendant_contact(models::Lead& lead) {
  lead.defendant_phone.reset();
  lead.defendant_email.reset();
  lead.defendant_street.reset();
  lead.defendant_city.reset();
  lead.defendant_state.reset();
  lead.defendant_zip.reset();
}

void scrub_enrichment_data(models::Lead& lead) {
  withhold_defendant_contact(lead);
  lead.plaintiff_phone.reset();
  lead.plaintiff_email.reset();
}

}  // namespace leads
