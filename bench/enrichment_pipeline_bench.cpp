// Wall time of the batch enrichment against the local enrichment service at chosen service
// latencies, next to the bound its pacing sets (starts 500 ms apart, 3 in flight). A
// benchmark driver run by bench/enrichment-pipeline.sh, never by the tests; it needs
// APP_DATABASE_URL, LEADS_DATABASE_URL (court-record tables filled with leads 1..N whose
// defendant is person 1..N) and ZZ_ENRICHMENT_URL.
//
//   enrichment-pipeline-bench COUNT...  (e.g. 20 100)
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/env_var.hpp"
#include "core/http_client.hpp"
#include "db/app_database.hpp"
#include "enrichment/pipeline.hpp"
#include "leads/leads_database.hpp"

namespace {

// An empty value counts as unset, so an empty ZZ_ENRICHMENT_URL stops the run before any URL is
// built from it.
std::string must_env(const char* name) {
  auto value = core::env_text(name);
  if (!value || value->empty()) throw std::runtime_error(std::string(name) + " is not set");
  return *value;
}

void must(const std::expected<db::PgResult, db::AppDbError>& done) {
  if (!done) throw std::runtime_error(done.error().text());
}

// The earliest the last answer can arrive: each start one interval after the previous one
// and, past the first `concurrent`, no earlier than the answer that frees its permit.
double pacing_bound_secs(int count, double latency_ms, const enrichment::PipelineConfig& config) {
  // Milliseconds between starts; at 2 requests per second this is 500 ms.
  const double interval = 1000.0 / config.requests_per_second;
  std::vector<double> starts;
  for (int k = 0; k < count; ++k) {
    // The first start comes one full interval after time zero, not at zero.
    double start = k == 0 ? interval : starts[k - 1] + interval;
    // Worked example with 3 in flight, a 500 ms interval and 2000 ms latency: the starts are 500,
    // 1000 and 1500. Lead 4 waits for max(2000, 500+2000) = 2500, and lead 5 starts at max(3000,
    // 1000+2000) = 3000. For 4 leads the bound is (2500+2000)/1000 = 4.5 s.
    if (k >= static_cast<int>(config.max_concurrent)) start = std::max(start, starts[k - config.max_concurrent] + latency_ms);
    starts.push_back(start);
  }
  // The last start plus one latency, in seconds. A count of 0 gives 0.
  return (starts.empty() ? 0 : starts.back() + latency_ms) / 1000.0;
}

// Removes the earlier runs' claims and usage events, then claims c1..cN with lead_id N, so claim
// cN points at court-record lead N.
void prepare_claims(const db::AppDatabase& app, int count) {
  must(app.query("DELETE FROM claimed_leads WHERE tenant_id = 'bench'"));
  must(app.query("DELETE FROM usage_events WHERE tenant_id = 'bench'"));
  must(app.query("INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number)"
                 " SELECT 'c' || g, 'bench', 'bench-user', g, 'MJ-' || g FROM generate_series(1, $1::int) g",
                 {count}));
}

// Queues one 200 reply per lead under this scope on the local service, each sent after latency_ms.
// The service must answer 204, or the run stops before any timing.
void queue_replies(const core::HttpClient& http, const std::string& scope, int count, int latency_ms) {
  core::Json replies = core::Json::array();
  for (int i = 0; i < count; ++i)
    replies.push_back({{"status", 200}, {"delay_ms", latency_ms}, {"body", {{"status", "success"}}}});
  auto sent = http.post_json(must_env("ZZ_ENRICHMENT_URL") + "/control/" + scope + "/replies", replies);
  if (!sent || sent->status != 204) throw std::runtime_error("the enrichment peer did not take the replies");
}

}  // namespace

int main(int argc, char** argv) try {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {20, 100};

  auto app = db::AppDatabase::connect(must_env("APP_DATABASE_URL"));
  if (!app) throw std::runtime_error(app.error().text());
  auto leads_db = leads::LeadsDatabase::connect(must_env("LEADS_DATABASE_URL"));
  if (!leads_db) throw std::runtime_error(leads_db.error().text());
  // ON CONFLICT DO NOTHING lets the driver run again on a database that already holds the tenant
  // and the user.
  must(app->query("INSERT INTO tenants (id, name, plan_id) VALUES ('bench', 'Bench', 'free') ON CONFLICT DO NOTHING"));
  must(app->query("INSERT INTO users (id, tenant_id, email, first_name, last_name, role)"
                  " VALUES ('bench-user', 'bench', 'bench@example.com', 'Bench', 'User', 'admin') ON CONFLICT DO NOTHING"));
  // This has no WHERE clause, so it lifts the daily and monthly enrichment limits of every plan,
  // including the tenant's free plan.
  must(app->query("UPDATE subscription_plans SET max_enrichments_daily = NULL, max_enrichments_monthly = NULL"));

  const enrichment::PipelineConfig config;
  const enrichment::ProgressEmitter emitter(nullptr);
  const core::HttpClient http;
  std::printf("[bench] %6s %10s %12s %14s %8s\n", "leads", "latency", "wall", "pacing bound", "ratio");
  int run = 0;
  for (int count : counts)
    for (int latency_ms : {0, 200, 2000}) {
      // Each count and latency pair gets its own scope, so its queued replies never mix with
      // another run's. ENRICHMENT_API_URL is overwritten to point the pipeline at that scope.
      const std::string scope = fmt::format("bench-{}", ++run);
      ::setenv("ENRICHMENT_API_URL",
               (must_env("ZZ_ENRICHMENT_URL") + "/" + scope + "/enrichment/whitepages-lookup-v2").c_str(), 1);
      prepare_claims(*app, count);
      queue_replies(http, scope, count, latency_ms);
      std::vector<std::string> ids;
      for (int i = 1; i <= count; ++i) ids.push_back("c" + std::to_string(i));

      const auto start = std::chrono::steady_clock::now();
      auto summary = enrichment::run_enrichment_pipeline(*app, *leads_db, "bench", "bench-user", ids, "whitepages",
                                                         config, emitter);
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!summary) throw std::runtime_error(summary.error());
      // Every lead must succeed; otherwise the wall time would cover fewer answered requests than
      // the bound assumes.
      if (summary->summary.successful != static_cast<std::uint32_t>(count))
        throw std::runtime_error(fmt::format("only {} of {} leads were enriched", summary->summary.successful, count));
      const double bound = pacing_bound_secs(count, latency_ms, config);
      // A ratio near 1.000 means the pacing, and not the pipeline's own work, sets the wall time.
      std::printf("[bench] %6d %8d ms %10.2f s %12.2f s %8.3f\n", count, latency_ms, wall, bound, wall / bound);
      std::fflush(stdout);
    }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "[bench] %s\n", e.what());
  return 1;
}
