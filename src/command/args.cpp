/*
 * Implements the argument checks and typed getters. Each arg:: factory pairs a key with a check
 * built from a core::reader function. An invocation's arguments are normalised by normalize_bytes
 * and checked against those specs, and only then does a command body read them through Args. The
 * getters call the same reader functions and unwrap with value(), so they depend on the check
 * having passed for their key. Missing keys and non-object arguments both read as null.
 */
#include "command/args.hpp"

#include <stdexcept>

#include "core/byte_json.hpp"

namespace app {
namespace reader = core::reader;
using core::Json;

namespace {

// A static null lets raw return a reference for absent keys that stays valid after the call.
const Json& null_value() {
  static const Json null = nullptr;
  return null;
}

// Only the reader's error is kept; the value read is discarded, since the check only answers
// whether the value reads.
template <class F>
ArgCheck check_with(F read) {
  return [read](const Json& v) -> reader::Result<void> {
    auto r = read(v);
    if (!r) return std::unexpected(r.error());
    return {};
  };
}

template <class F>
ArgSpec required(std::string_view key, F read) {
  return {key, check_with(read), false};
}

// The optional getters read with the same reader::optional wrapper, so the check and the getter
// accept the same values.
template <class F>
ArgSpec optional(std::string_view key, F read) {
  return {key, check_with([read](const Json& v) { return reader::optional(v, read); }), true};
}

}  // namespace

// Arguments that are not an object are kept as a null pointer, and raw then answers null for every
// key.
Args::Args(const Json& object) : object_(object.is_object() ? &object : nullptr) {}

const Json& Args::raw(std::string_view key) const {
  if (!object_) return null_value();
  auto it = object_->find(key);
  return it == object_->end() ? null_value() : *it;
}

// value() throws std::bad_expected_access when the reader fails, which the earlier check rules out
// for declared keys.
std::string Args::text(std::string_view key) const { return reader::text(raw(key)).value(); }
std::optional<std::string> Args::opt_text(std::string_view key) const {
  return reader::optional(raw(key), reader::text).value();
}
bool Args::boolean(std::string_view key) const { return reader::boolean(raw(key)).value(); }
std::optional<bool> Args::opt_bool(std::string_view key) const {
  return reader::optional(raw(key), reader::boolean).value();
}
std::optional<std::int32_t> Args::opt_i32(std::string_view key) const {
  return reader::optional(raw(key), reader::i32).value();
}
std::int64_t Args::i64(std::string_view key) const { return reader::i64(raw(key)).value(); }
std::optional<std::uint64_t> Args::opt_u64(std::string_view key) const {
  return reader::optional(raw(key), reader::u64).value();
}
std::vector<std::string> Args::text_list(std::string_view key) const {
  return reader::text_list(raw(key)).value();
}
std::optional<std::vector<std::string>> Args::opt_text_list(std::string_view key) const {
  return reader::optional(raw(key), reader::text_list).value();
}
std::vector<std::int64_t> Args::i64_list(std::string_view key) const {
  return reader::i64_list(raw(key)).value();
}
std::span<const std::uint8_t> Args::bytes(std::string_view key) const {
  const Json& value = raw(key);
  // A non-binary value here means normalize_bytes did not run on this invocation before the check.
  if (!value.is_binary()) throw std::logic_error("byte argument not normalized: " + std::string(key));
  const auto& bytes = value.get_binary();
  return {bytes.data(), bytes.size()};
}

namespace arg {

ArgSpec text(std::string_view key) { return required(key, reader::text); }
ArgSpec opt_text(std::string_view key) { return optional(key, reader::text); }
ArgSpec long_text(std::string_view key) { return required(key, reader::long_text); }
ArgSpec opt_bounded_text(std::string_view key, std::size_t max_chars) {
  return optional(key, reader::bounded_text(max_chars));
}
ArgSpec boolean(std::string_view key) { return required(key, reader::boolean); }
ArgSpec opt_boolean(std::string_view key) { return optional(key, reader::boolean); }
ArgSpec i32(std::string_view key) { return required(key, reader::i32); }
ArgSpec opt_i32(std::string_view key) { return optional(key, reader::i32); }
ArgSpec i64(std::string_view key) { return required(key, reader::i64); }
ArgSpec opt_u64(std::string_view key) { return optional(key, reader::u64); }
ArgSpec text_list(std::string_view key) { return required(key, reader::text_list); }
ArgSpec opt_text_list(std::string_view key) { return optional(key, reader::text_list); }
ArgSpec i64_list(std::string_view key) { return required(key, reader::i64_list); }
// The trailing true marks the spec for normalize_bytes, which turns accepted forms into a binary
// value before this check runs.
ArgSpec bytes(std::string_view key) {
  return {key,
          [](const Json& v) -> reader::Result<void> {
            // An already binary value passes. Any other value is read by byte_list, whose error
            // becomes the check's.
            if (v.is_binary()) return {};
            auto r = reader::byte_list(v);  // its error text
            if (!r) return std::unexpected(r.error());
            return {};
          },
          false, true};
}

void normalize_bytes(const std::vector<ArgSpec>& specs, Json& args) {
  if (!args.is_object()) return;
  for (const auto& spec : specs) {
    // Only specs built by arg::bytes are touched.
    if (!spec.bytes) continue;
    auto it = args.find(spec.key);
    // Absent and already binary values are left as they are.
    if (it == args.end() || it->is_binary()) continue;
    // A value that read_bytes cannot read stays unchanged, for the check to refuse.
    if (auto bytes = core::read_bytes(*it)) *it = Json::binary(std::move(*bytes));
  }
}

ArgSpec record(std::string_view key, std::string_view record_name) {
  // The name is copied into the check because the lambda outlives this call, and a view of the
  // caller's text could dangle.
  std::string name(record_name);
  return {key, [name](const Json& v) { return reader::record_shape(v, name); }, false};
}

}  // namespace arg
}  // namespace app
