// What every developer command body shares: the developer access check before anything
// else, and the turning of store results into answers and texts. Safe from any thread.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "command/command.hpp"
#include "core/uuid.hpp"
#include "dev/dev_access.hpp"
#include "dev/store_support.hpp"

namespace dev {

// Runs `work() -> CommandResult` once verify_dev_access passes; otherwise answers the
// check's text and touches nothing.
template <class Work>
app::CommandResult developer_only(Work work) {
  if (auto access = verify_dev_access(); !access) return std::unexpected(access.error());
  return work();
}

// The record as JSON, `missing` when there is none, or the database error's text.
template <class Record>
app::CommandResult record_or(const DbResult<std::optional<Record>>& found, std::string_view missing) {
  if (!found) return std::unexpected(found.error().text());
  if (!*found) return std::unexpected(std::string(missing));
  return (*found)->to_json();
}

// After a write: its error text, else the record that `read_back()` finds, else `missing`.
template <class ReadBack>
app::CommandResult written_then(const DbResult<void>& written, ReadBack read_back, std::string_view missing) {
  if (!written) return std::unexpected(written.error().text());
  return record_or(read_back(), missing);
}

// `work(id)` with a new random id for a record, or the random source's error text.
template <class Work>
app::CommandResult with_new_id(Work work) {
  auto id = core::new_uuid_v4();
  if (!id) return std::unexpected(id.error());
  return work(*id);
}

}  // namespace dev
