// What the CSV exports report: the "export:progress" payload and the commands' answers.
// Plain values; written to JSON only. Safe to share between threads.
#pragma once

#include <cstdint>
#include <string>

#include "core/json.hpp"

namespace exports {

// The payload of "export:progress"; `step` is "fetching" or "gender".
struct ExportProgress {
  std::uint64_t current = 0;
  std::uint64_t total = 0;
  std::string message;
  std::string step;

  core::Json to_json() const;
};

// The answer of a CSV export to a local file: the path as given and the data lines written.
struct ExportResult {
  std::string file_path;
  std::uint64_t count = 0;

  core::Json to_json() const;
};

// The answer of a CSV export to cloud storage: the stored path, its download link, the lines.
struct CloudExportResult {
  std::string cloud_path;
  std::string download_url;
  std::uint64_t count = 0;

  core::Json to_json() const;
};

}  // namespace exports
