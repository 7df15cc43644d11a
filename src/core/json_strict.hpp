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
