// Command arguments: how each one is checked before a command body runs, and typed access
// to them inside the body. Keys are the interface's camelCase names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace app {

using ArgCheck = std::function<core::reader::Result<void>(const core::Json&)>;

struct ArgSpec {
  std::string_view key;
  ArgCheck check;
  bool optional = false;
  // File contents: before the check, a compact value or a list of numbers is made the
  // binary value that Args::bytes reads (arg::normalize_bytes).
  bool bytes = false;
};

// The arguments object of one invocation, already checked against the command's ArgSpecs,
// so the typed getters cannot fail for the keys the command declares.
class Args {
 public:
  // A view of `object`, which outlives the command as its invocation does: a call's
  // arguments can be large (tens of thousands of lead ids), so they are not copied.
  explicit Args(const core::Json& object);

  // The value under `key`, or null when absent.
  const core::Json& raw(std::string_view key) const;

  std::string text(std::string_view key) const;
  std::optional<std::string> opt_text(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> opt_bool(std::string_view key) const;
  std::optional<std::int32_t> opt_i32(std::string_view key) const;
  std::int64_t i64(std::string_view key) const;
  std::optional<std::uint64_t> opt_u64(std::string_view key) const;
  std::vector<std::string> text_list(std::string_view key) const;
  std::optional<std::vector<std::string>> opt_text_list(std::string_view key) const;
  std::vector<std::int64_t> i64_list(std::string_view key) const;
  // The bytes of an argument declared with arg::bytes, as the invocation holds them.
  std::span<const std::uint8_t> bytes(std::string_view key) const;

  // A record argument read with its own reader (`T::read(json) -> Result<T>`).
  template <class T>
  T record(std::string_view key) const {
    return T::read(raw(key)).value();
  }

 private:
  const core::Json* object_;  // null when the arguments are not an object
};

namespace arg {

// Texts of at most core::reader::kMaxTextChars characters, without NUL characters.
ArgSpec text(std::string_view key);
ArgSpec opt_text(std::string_view key);
// The same with a bound of its own: unbounded for file contents, narrower for search texts.
ArgSpec long_text(std::string_view key);
ArgSpec opt_bounded_text(std::string_view key, std::size_t max_chars);
ArgSpec boolean(std::string_view key);
ArgSpec opt_boolean(std::string_view key);
ArgSpec i32(std::string_view key);
ArgSpec opt_i32(std::string_view key);
ArgSpec i64(std::string_view key);
ArgSpec opt_u64(std::string_view key);
ArgSpec text_list(std::string_view key);
ArgSpec opt_text_list(std::string_view key);
ArgSpec i64_list(std::string_view key);
ArgSpec bytes(std::string_view key);

// Each byte argument of `specs` that `args` holds in another accepted form becomes a binary
// value; a value that is no bytes is left for the check to refuse.
void normalize_bytes(const std::vector<ArgSpec>& specs, core::Json& args);

// A record whose reader is not built here: only its shape (object or array) is checked.
ArgSpec record(std::string_view key, std::string_view record_name);

// A record read by `T::read(json) -> Result<T>`.
template <class T>
ArgSpec record(std::string_view key) {
  return {key, [](const core::Json& v) -> core::reader::Result<void> {
            auto r = T::read(v);
            if (!r) return std::unexpected(r.error());
            return {};
          }};
}

}  // namespace arg
}  // namespace app
