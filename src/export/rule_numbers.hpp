// Numbers as export rules read and write them: the strict number syntax of rule values and
// the texts of the rule engine's number formats. Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace exports {

// The tolerance of numeric comparisons and of divisors that count as zero (2^-52).
inline constexpr double kEpsilon = 2.220446049250313e-16;

// `text` without any "$" or "," (currency signs and thousands separators).
std::string without_money_signs(std::string_view text);

// The nearest double of a text that is wholly an optional sign and either decimal digits
// (at most one point, an optional exponent) or inf, infinity or nan in any case. Nothing
// else, no white space, separators or currency signs.
std::optional<double> parse_number(std::string_view text);

// The shortest positional text that reads back as `value` ("5000", "0.30000000000000004",
// "-0"); "NaN", "inf" and "-inf" for the special values.
std::string plain_number(double value);

// `value` with exactly `digits` digits after the point (none and no point for 0), rounded
// on the exact binary value with ties to even; "NaN", "inf", "-inf" for the special values.
std::string fixed_number(double value, std::uint32_t digits);

// `value` rounded half away from zero to a signed 64-bit integer, saturating at the ends
// of the range; not a number gives 0.
std::int64_t rounded_integer(double value);

}  // namespace exports
