/*
 * Sets up the in-process pieces that batch pipeline tests run on: connections to the signed-in
 * harness's application and court-record databases, a line recorder that any thread can append to,
 * a fast pipeline configuration and a trigger that blocks updates of one flag column. The
 * constructor depends on `setup` being declared before `app_db` and `leads_db`, because member
 * initializers run in declaration order and both of them read `setup.signed_in`.
 */
#include "support/batch_pipeline_setup.hpp"

#include <stdexcept>

#include "support/fresh_app_database.hpp"

namespace testing_support {

namespace {

// Throws instead of returning the failed result, so that a member initializer can use it directly.
leads::LeadsDatabase connect_leads(const TestDatabase& database) {
  auto leads_db = leads::LeadsDatabase::connect(database.url());
  if (!leads_db) throw std::runtime_error("cannot connect the court-record database: " + leads_db.error().text());
  return std::move(*leads_db);
}

}  // namespace

enrichment::RateLimiter::Lines LineRecorder::sink() {
  // The lambda captures `this`, so the recorder must outlive every pipeline that holds the sink.
  // The lock lets several threads append at the same time.
  return [this](std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  };
}

std::vector<std::string> LineRecorder::lines() {
  // Returns a copy taken under the lock, so a test can read the lines while the pipeline keeps
  // writing.
  std::lock_guard lock(mutex_);
  return lines_;
}

BatchPipelineSetup::BatchPipelineSetup()
    : app_db(connect_app_database(setup.signed_in->databases.app)),
      leads_db(connect_leads(setup.signed_in->databases.leads)) {}

enrichment::PipelineConfig BatchPipelineSetup::quick_config() {
  enrichment::PipelineConfig config;
  config.timeout_secs = 1;
  config.retry_base_delay_ms = 100;
  config.requests_per_second = 5000;  // no spacing; 429s cannot widen an interval of 0
  return config;
}

void BatchPipelineSetup::refuse_flag_updates(const std::string& flag) {
  // Only these two names are accepted because `flag` is pasted into the SQL text.
  if (flag != "enriched" && flag != "validated") throw std::invalid_argument("no flag " + flag);
  setup.signed_in->databases.app.exec_script(
      "CREATE FUNCTION refuse_flag() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
      " RAISE EXCEPTION 'flag updates are refused'; END $$;"
      "CREATE TRIGGER refuse_flag BEFORE UPDATE OF " + flag + " ON claimed_leads"
      " FOR EACH ROW EXECUTE FUNCTION refuse_flag();");
}

}  // namespace testing_support
