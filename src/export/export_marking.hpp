// Marking the claims of a claimed-lead export exported without waiting for it at the end:
// marking 100,000 claims takes seconds, so it runs from the start of the export, on a
// connection and thread of its own, inside a transaction that only a finished export
// commits. The claims marked then must be exactly those that became lines; otherwise the
// early marking is undone and the lines' claims are marked the plain way. One thread uses
// an instance; not copyable.
#pragma once

#include <expected>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace db {
class AppDatabase;
}

namespace exports {

class ExportMarking {
 public:
  // Starts marking the tenant's claimed leads among `claimed_ids` exported.
  ExportMarking(const db::AppDatabase& db, std::string_view tenant_id, const std::vector<std::string>& claimed_ids);
  ExportMarking(const ExportMarking&) = delete;
  ExportMarking& operator=(const ExportMarking&) = delete;
  // Undoes the marking unless finish() kept it.
  ~ExportMarking();

  // Keeps the marking when it marked exactly `line_ids`, else marks those alone. The error
  // is the database's text.
  std::expected<void, std::string> finish(const std::vector<std::string>& line_ids);

 private:
  void decide(bool keep);

  const db::AppDatabase& db_;
  std::string tenant_id_;
  std::promise<bool> keep_;
  bool decided_ = false;
  std::future<std::optional<std::vector<std::string>>> marked_;  // nullopt: the marking failed
  std::future<bool> committed_;
  std::thread worker_;
};

}  // namespace exports
