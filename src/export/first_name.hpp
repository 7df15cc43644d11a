// The defendant's first name that an export predicts a gender from: the first-name column,
// else the first word of the last-name column (records that hold "SMITH JOHN" there).
// Pure functions but for the diagnostic line of the noting variant; safe from any thread.
#pragma once

#include <optional>
#include <string>

#include "models/lead.hpp"

namespace exports {
namespace data {

// The trimmed first name when not blank, else the first word of the last name, else none.
std::optional<std::string> extract_first_name(const models::Lead& lead);

}  // namespace data

namespace commands {

// data::extract_first_name; a name taken from the last-name column also prints
// "[Export] Extracted '<word>' as first name from last name column '<last name>'".
std::optional<std::string> extract_first_name(const models::Lead& lead);

}  // namespace commands
}  // namespace exports
