// Times the presort preview and the presorted export of 100,000 claimed leads over generated
// court records, run after run, with the peak memory of each. A benchmark driver run by
// bench/presort-commands.sh, never by the tests.
//
//   presort-commands-bench RUNS
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_tenant.hpp"
#include "command/args.hpp"
#include "command/command.hpp"
#include "export/presort_export.hpp"
#include "peak_memory.hpp"
#include "presort/commands.hpp"

namespace {

using Clock = std::chrono::steady_clock;
// Claims seeded for the bench tenant and ids sent in each preview and export request.
constexpr int kClaims = 100000;

// One timed step: wall milliseconds, the peak resident memory during it, and what was resident
// just before it started.
struct Step {
  double ms = 0, peak_mib = 0, resident_mib = 0;
};

template <class F>
Step measure(F run) {
  Step step;
  bench::reset_peak();
  // Right after reset_peak the high-water mark equals current residency, so this reads the
  // resident memory before the step.
  step.resident_mib = bench::peak_mib();
  const auto start = Clock::now();
  run();
  step.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The peak includes memory already resident before the step, so the step's own growth is
  // peak_mib minus resident_mib.
  step.peak_mib = bench::peak_mib();
  return step;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    if (runs < 1) throw std::runtime_error("usage: presort-commands-bench RUNS");
    char folder_template[] = "/tmp/zz-bench-presort.XXXXXX";
    const std::string folder = ::mkdtemp(folder_template);
    app::AppState state = bench::open_state(folder);
    // Sets the enterprise plan's daily and monthly presort caps to NULL before the timed runs,
    // each of which presorts twice.
    bench::exec(*state.app_db,
                "UPDATE subscription_plans SET max_presorts_daily = NULL, max_presorts_monthly = NULL WHERE id = 'enterprise'");
    bench::add_bench_tenant(*state.app_db, kClaims);

    std::vector<std::string> ids;
    // Ids c1 to c100000, passed both as the preview's JSON arguments and as the export's typed
    // request.
    for (int i = 1; i <= kClaims; ++i) ids.push_back("c" + std::to_string(i));
    const core::Json args = {{"claimedLeadIds", ids}, {"mailClass", "first-class"}, {"excludeNonDeliverable", false}};
    const exports::PresortRequest request{.claimed_lead_ids = ids, .mail_class = "first-class",
                                          .exclude_non_deliverable = false, .rule_ids = std::nullopt};
    const std::string file = folder + "/presorted.csv";
    app::CommandContext context{&state, nullptr};

    fmt::print("{:>4} {:<17} {:>9} {:>10} {:>11}  {}\n", "run", "step", "ms", "peak MiB", "before MiB", "result");
    std::vector<double> preview_ms, export_ms;
    for (int run = 1; run <= runs; ++run) {
      std::string pieces;
      // The preview runs through its command handler with Args, while the export calls its
      // implementation directly with the tenant and user ids written in.
      const Step preview = measure([&] {
        auto answer = presort::preview_presort(app::Args(args), context);
        if (!answer) throw std::runtime_error(answer.error());
        pieces = fmt::format("{} pieces, {} excluded", answer->at("total_pieces").dump(), answer->at("excluded_count").dump());
      });
      std::string lines;
      const Step exported = measure([&] {
        // Every run writes to the same path; the line shows the file's size in bytes after the
        // step.
        auto answer = exports::export_claimed_leads_with_presort_impl(state, "bench-tenant", "bench-user", request, file);
        if (!answer) throw std::runtime_error(answer.error());
        lines = fmt::format("{} bytes", std::filesystem::file_size(file));
      });
      fmt::print("{:>4} {:<17} {:>9.0f} {:>10.0f} {:>11.0f}  {}\n", run, "preview", preview.ms, preview.peak_mib,
                 preview.resident_mib, pieces);
      fmt::print("{:>4} {:<17} {:>9.0f} {:>10.0f} {:>11.0f}  {}\n", run, "presorted export", exported.ms,
                 exported.peak_mib, exported.resident_mib, lines);
      preview_ms.push_back(preview.ms);
      export_ms.push_back(exported.ms);
    }
    // Sorting then taking index size/2 gives the median; with an even count it is the upper
    // middle, so 4 runs take the third.
    std::sort(preview_ms.begin(), preview_ms.end());
    std::sort(export_ms.begin(), export_ms.end());
    // Targets are printed beside the medians but not checked.
    fmt::print("median: preview {:.0f} ms (target <= 1000 ms, <= 150 MiB), presorted export {:.0f} ms (target <= 3000 ms, "
               "<= 250 MiB)\n",
               preview_ms[preview_ms.size() / 2], export_ms[export_ms.size() / 2]);
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "presort-commands-bench: %s\n", e.what());
    return 1;
  }
}
