// The batch events: their names per batch kind, the exact payload texts (key order, a
// fraction on the elapsed seconds, the bare count of the rate-limited event), and that a
// failing or missing interface never disturbs the batch.
#include "enrichment/progress.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "command/app_handle.hpp"

namespace {

using enrichment::BatchEvents;
using enrichment::BatchProgress;
using enrichment::BatchResult;
using enrichment::ProgressEmitter;

// Records each event as its name, one space, then core::to_text of the payload, so the tests
// compare the exact serialised text, key order included.
class RecordingHandle : public app::AppHandle {
 public:
  void emit(std::string_view event, const core::Json& payload) override {
    seen.push_back(std::string(event) + " " + core::to_text(payload));
  }
  std::vector<std::string> seen;
};

// Throws from every emit, standing for an interface that has gone away.
class BrokenHandle : public app::AppHandle {
 public:
  void emit(std::string_view, const core::Json&) override { throw std::runtime_error("the window is gone"); }
};

TEST(BatchEvents, SendsEachKindUnderItsOwnPrefixWithExactPayloads) {
  RecordingHandle handle;
  const ProgressEmitter emitter(&handle);
  const BatchProgress zero{};
  // Values follow the payload key order: total, completed, successful, failed, skipped, retried,
  // rate_limited.
  const BatchProgress busy{10, 4, 2, 1, 1, 3, true};
  // Elapsed 2.0 must print as "2.0", not "2", while 1.25 keeps both decimals.
  const BatchResult two_seconds{10, 6, 2, 1, 5, 2.0, 6};
  const BatchResult quarter{3, 1, 1, 1, 0, 1.25, 1};
  for (auto kind : {BatchEvents::Kind::Enrichment, BatchEvents::Kind::Validation}) {
    const BatchEvents events(emitter, kind);
    events.progress(zero);
    events.progress(busy);
    events.complete(two_seconds);
    events.complete(quarter);
    // The rate-limited payload is the bare count 12, not an object.
    events.rate_limited(12);
  }
  const std::vector<std::string> expected_tail = {
      R"(:progress {"total":0,"completed":0,"successful":0,"failed":0,"skipped":0,"retried":0,"rate_limited":false})",
      R"(:progress {"total":10,"completed":4,"successful":2,"failed":1,"skipped":1,"retried":3,"rate_limited":true})",
      R"(:complete {"total":10,"successful":6,"failed":2,"skipped":1,"retried":5,"elapsed_secs":2.0,"quota_consumed":6})",
      R"(:complete {"total":3,"successful":1,"failed":1,"skipped":1,"retried":0,"elapsed_secs":1.25,"quota_consumed":1})",
      ":rate-limited 12"};
  // Two kinds times five calls gives ten events. The loop runs Enrichment first, so the first five
  // carry that prefix and the next five the validation prefix.
  ASSERT_EQ(handle.seen.size(), 10u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(handle.seen[i], "enrichment" + expected_tail[i]);
    EXPECT_EQ(handle.seen[i + 5], "validation" + expected_tail[i]);
  }
}

TEST(BatchEvents, ALostInterfaceNeitherThrowsNorPrints) {
  BrokenHandle broken;
  const ProgressEmitter failing(&broken);
  // A null handle is the headless case: every emit must do nothing.
  const ProgressEmitter headless(nullptr);
  // Both streams are captured so that a swallowed exception is also shown to leave no trace on
  // stdout or stderr.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_NO_THROW({
    failing.emit_progress({});
    failing.emit_validation_complete({});
    failing.emit_rate_limited(3);
    headless.emit_validation_progress({});
    headless.emit_complete({});
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
