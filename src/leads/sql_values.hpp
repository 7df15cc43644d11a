// Filter and id values in the text forms that court-record statements bind and cast back.
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leads {

// The shortest plain decimal text that reads back as the same double, never with an
// exponent: 50000 gives "50000", 1250.5 gives "1250.5", 1e21 gives "1000000000000000000000".
std::string decimal_text(double value);

// An array literal of the ids, "{1,2,3}" ("{}" for none), bound as one parameter and cast
// to an integer array in the statement.
std::string id_array_text(const std::vector<std::int64_t>& ids);

}  // namespace leads
