// What the enrichment and validation command tests stand on: the local enrichment service's
// settings in the environment (or some of them left out), a harness signed in through the
// local identity provider, court-record defendants and leads written field by field, the
// signed-in tenant's claimed leads, its plan's limits and its recorded usage.
// One test thread uses an instance.
#pragma once

#include <memory>
#include <string>

#include "core/json.hpp"
#include "support/enrichment_peer.hpp"
#include "support/signed_in_harness.hpp"

namespace testing_support {

class EnrichmentSetup {
 public:
  static constexpr const char* kKey = "dGVzdC1lbnJpY2htZW50LWtleS0wMTIzNDU2Nzg5YWI=";

  // Which settings the harness gets; each left out is removed from its environment.
  struct Settings {
    bool enrichment_url = true;
    bool validation_url = true;
    bool key = true;
  };
  explicit EnrichmentSetup(Settings settings);
  EnrichmentSetup() : EnrichmentSetup(Settings{}) {}

  // A court-record lead `lead_id` whose defendant (person `person_id`, or none when 0) has the
  // `persons` columns of `person` (given_name, surname, street, city, state, zip,
  // docket_city, ..., address_validated, validated_street, ...; JSON null for NULL).
  void add_lead(int lead_id, int person_id, const core::Json& person);
  // A claimed lead "c<lead_id>" of the signed-in tenant (or of `tenant`), enriched or not.
  std::string claim(int lead_id, bool enriched = false, const std::string& tenant = "");
  // The plan limits of the signed-in tenant's plan: "max_enrichments_daily = 2, ...".
  void set_limits(const std::string& assignments);
  // Usage of `event_type` recorded for the tenant earlier today, in this billing period.
  void record_usage(const std::string& event_type, int quantity);
  // "<sum>/<events>" of the tenant's usage of `event_type`.
  std::string usage(const std::string& event_type);
  // "true <time>" or "false" for the claimed lead's flag ("enriched", "validated").
  std::string flag(const std::string& claimed_id, const std::string& name);

  core::Json call(const std::string& cmd, const core::Json& args);

  EnrichmentPeer peer;
  std::unique_ptr<SignedInHarness> signed_in;
};

}  // namespace testing_support
