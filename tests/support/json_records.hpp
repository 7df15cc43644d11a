// Small helpers for tests of records and their JSON forms. Pure functions.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace testing_support {

// Parses JSON text that the test itself wrote; bad text is a fault of the test.
inline core::Json json(const std::string& text) {
  auto value = core::parse(text);
  if (!value) throw std::invalid_argument("bad JSON in test: " + text);
  return *value;
}

// The keys of an object in the order it holds them.
inline std::vector<std::string> keys_of(const core::Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The error text of a failed read, or "<ok>".
template <class R>
std::string error_of(const R& result) {
  return result ? std::string("<ok>") : result.error();
}

}  // namespace testing_support
