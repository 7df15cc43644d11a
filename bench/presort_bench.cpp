// Speed of the presort engine next to a plain stable sort of the same pieces by ZIP Code: a
// million generated mail pieces (clustered ZIP Codes over covered and uncovered prefixes, a
// few invalid or undeliverable), the median time of presort_addresses and of
// calculate_statistics, and of std::stable_sort by zip5. A benchmark driver run by
// bench/presort.sh, never by the tests.
//
//   presort-bench PIECES RUNS
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "presort/engine.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using presort::PresortAddress;

// Pieces whose ZIP Codes crowd around a few thousand popular ones, as a firm's mailing does
// around its courts, with a thin tail over every prefix; 1 in 100 has a four-digit ZIP Code
// and 1 in 100 is undeliverable.
std::vector<PresortAddress> generate(std::size_t count) {
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<int> any_zip(0, 99999);
  std::vector<int> popular(3000);
  for (int& zip : popular) zip = any_zip(random);
  std::geometric_distribution<std::size_t> rank(0.002);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<PresortAddress> pieces;
  pieces.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const int roll = percent(random);
    // 1 in 100 anywhere, thinly enough that small prefixes fall to AADC and mixed bundles.
    const int zip = roll == 97 ? any_zip(random) : popular[rank(random) % popular.size()];
    PresortAddress piece{.claimed_lead_id = fmt::format("{:08x}-claim", i),
                         .street = "100 Market St",
                         .city = "Philadelphia",
                         .state = "PA",
                         .zip5 = fmt::format("{:05}", zip),
                         .zip4 = fmt::format("{:04}", i % 10000),
                         .lead_id = static_cast<std::int64_t>(i),
                         .is_deliverable = roll != 99};
    if (roll == 98) piece.zip5.pop_back();  // an invalid ZIP Code
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Median wall-clock and CPU seconds of one work; on a loaded machine the CPU time is the
// steadier of the two.
struct Timing {
  double wall = 0;
  double cpu = 0;
};

// The medians of `runs` timed runs of `work`, each on a fresh copy made by `prepare`.
Timing median_time(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> walls, cpus;
  for (int r = 0; r < runs; ++r) {
    prepare();
    const auto start = Clock::now();
    const double cpu_start = thread_cpu_seconds();
    work();
    cpus.push_back(thread_cpu_seconds() - cpu_start);
    walls.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: presort-bench PIECES RUNS\n");
    return 2;
  }
  const std::size_t count = std::strtoull(argv[1], nullptr, 10);
  const int runs = std::max(1, std::atoi(argv[2]));
  const std::vector<PresortAddress> pieces = generate(count);

  std::vector<PresortAddress> input;
  presort::engine::PresortRun run;
  const Timing presort = median_time(
      runs, [&] { input = pieces; }, [&] { run = presort::engine::presort_addresses(std::move(input), true); });
  presort::PresortStatistics stats;
  const Timing statistics = median_time(
      runs, [] {}, [&] { stats = presort::engine::calculate_statistics(run.pieces, run.bundles, run.exclusions); });
  const Timing sort = median_time(
      runs, [&] { input = pieces; },
      [&] {
        std::stable_sort(input.begin(), input.end(),
                         [](const PresortAddress& a, const PresortAddress& b) { return a.zip5 < b.zip5; });
      });

  const auto line = [&](const char* what, const Timing& t) {
    std::printf("[bench] %-21s wall %8.1f ms %11.0f pieces/s   cpu %8.1f ms %11.0f pieces/s\n", what, t.wall * 1e3,
                static_cast<double>(count) / t.wall, t.cpu * 1e3, static_cast<double>(count) / t.cpu);
  };
  std::printf("[bench] %zu pieces: %u presorted in %zu bundles (%u 5-digit, %u 3-digit, %u AADC, %u mixed), %u excluded\n",
              count, stats.total_pieces, run.bundles.size(), stats.five_digit_bundles, stats.three_digit_bundles,
              stats.aadc_bundles, stats.mixed_bundles, stats.excluded_pieces);
  line("presort_addresses", presort);
  line("calculate_statistics", statistics);
  line("stable sort by zip5", sort);
  const double wall = presort.wall + statistics.wall, cpu = presort.cpu + statistics.cpu;
  std::printf("[bench] presort with statistics: %.2fx the plain sort's wall time, %.2fx its cpu time; "
              "under 1 s: wall %s, cpu %s\n",
              wall / sort.wall, cpu / sort.cpu, wall < 1.0 ? "met" : "NOT met", cpu < 1.0 ? "met" : "NOT met");
  return 0;
}
