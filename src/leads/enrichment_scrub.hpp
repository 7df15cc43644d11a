// What lead browsing withholds: the contact details that enrichment adds to a court record.
// Pure; safe from any thread.
#pragma once

#include "models/lead.hpp"

namespace leads {

// Empties the defendant's phone, e-mail, street, city, state and zip: the fields enrichment
// fills.
void withhold_defendant_contact(models::Lead& lead);

// The defendant's contact fields as above and the plaintiff's phone and e-mail; the validated
// and docket addresses, names and attorneys stay.
void scrub_enrichment_data(models::Lead& lead);

}  // namespace leads
