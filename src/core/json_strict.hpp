// Parsing of JSON records sent by outside services, where a field given twice makes the
// record unreadable (a plain parse keeps the last value). Pure functions; safe from any thread.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace core {

// The value of `text`, or an error text: the parser's message for text that is not JSON,
// "duplicate field `<key>`" when a key of the top-level object for which `is_field` holds
// occurs more than once.
std::expected<Json, std::string> parse_record_text(std::string_view text,
                                                   const std::function<bool(std::string_view)>& is_field);

}  // namespace core

namespace core {

// Where and why a JSON text could not be read; line and column count from 1.
struct JsonTextFault {
  std::string message;
  std::size_t line = 1;
  std::size_t column = 1;

  // "<message> at line <line> column <column>".
  std::string text() const;
};

// Line and column (from 1) of the byte at `offset` of `text`; past the end gives the end.
JsonTextFault fault_at(std::string message, std::string_view text, std::size_t offset);

// The one JSON value of `text` (only white space may follow it). A key that occurs twice in
// any object of the text is refused with "duplicate field `<key>`" where it occurs again;
// with `is_field`, only keys for which it holds count. Nesting past kMaxJsonDepth is refused
// with too_deep_message() where it goes too deep.
std::expected<Json, JsonTextFault> parse_strict_text(
    std::string_view text, const std::function<bool(std::string_view)>& is_field = nullptr);

}  // namespace core
