// A record's JSON fields described once, in field order: the key, the member, whether it
// must be present and, for records that are read, how its value is read. write() gives the
// object of those keys in table order; read() goes through RecordReader, so both accepted
// forms (an object by key, an array in field order) and every error text stay as they are.
// Pure; safe from any thread.
//
//   constexpr auto kFields = std::tuple{
//       json_fields::required("id", &Webhook::id, reader::text),
//       json_fields::optional("secret", &Webhook::secret, reader::text)};
//   core::Json Webhook::to_json() const { return json_fields::write(*this, kFields); }
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace core::json_fields {

enum class Presence {
  Required,   // must be present (null only where its reader takes null)
  Optional,   // a std::optional: absent or null reads as nullopt; nullopt is written as null
  Defaulted,  // absent keeps the member's default
};

// The reader of a field that is only ever written.
struct WriteOnly {};

template <class Record, class T, class Read>
struct Field {
  std::string_view key;
  T Record::*member;
  Presence presence;
  Read read;
};

template <class Record, class T, class Read = WriteOnly>
constexpr Field<Record, T, Read> required(std::string_view key, T Record::*member, Read read = {}) {
  return {key, member, Presence::Required, read};
}

template <class Record, class T, class Read = WriteOnly>
constexpr Field<Record, std::optional<T>, Read> optional(std::string_view key, std::optional<T> Record::*member,
                                                         Read read = {}) {
  return {key, member, Presence::Optional, read};
}

template <class Record, class T, class Read = WriteOnly>
constexpr Field<Record, T, Read> defaulted(std::string_view key, T Record::*member, Read read = {}) {
  return {key, member, Presence::Defaulted, read};
}

namespace detail {

// Nested records (and lists of them) write themselves; doubles that are not finite become
// null, as everywhere.
template <class T>
Json value_json(const T& value) {
  if constexpr (requires { value.to_json(); }) {
    return value.to_json();
  } else if constexpr (requires { value.front().to_json(); }) {
    return json_array(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return number_or_null(value);
  } else {
    return Json(value);
  }
}

template <class T>
Json value_json(const std::optional<T>& value) {
  if (!value) return nullptr;
  return value_json(*value);
}

template <class Record, class T, class Read>
void read_field(reader::RecordReader& r, Record& record, const Field<Record, T, Read>& field) {
  static_assert(!std::is_same_v<Read, WriteOnly>, "a field that is read needs its reader");
  T& out = record.*field.member;
  switch (field.presence) {
    case Presence::Required: r.required(field.key, out, field.read); break;
    case Presence::Defaulted: r.defaulted(field.key, out, field.read); break;
    case Presence::Optional:
      if constexpr (requires { out = std::nullopt; }) r.optional(field.key, out, field.read);
      break;
  }
}

}  // namespace detail

// An object with every field of `fields` under its key, in table order (the keys of a table
// are distinct).
template <class Record, class... Table>
Json write(const Record& record, const std::tuple<Table...>& fields) {
  core::Fields out(sizeof...(Table));
  std::apply([&](const auto&... field) { (out.add(field.key, detail::value_json(record.*field.member)), ...); },
             fields);
  return out.done();
}

// The record read from `value` (named `name` in the texts that need it), starting from a
// default-constructed one; the first failure is the error.
template <class Record, class... Table>
reader::Result<Record> read(const Json& value, std::string name, const std::tuple<Table...>& fields) {
  Record record;
  reader::RecordReader r(value, std::move(name), sizeof...(Table));
  std::apply([&](const auto&... field) { (detail::read_field(r, record, field), ...); }, fields);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return record;
}

}  // namespace core::json_fields
