/*
 * Formats lead and charge values as export text; most of these functions return empty text for
 * absent input instead of failing. Charge lists are joined with "; ", and claim amounts go through
 * integer cents so the two decimals are exact.
 */
#include "export/row_values.hpp"

#include <cmath>

namespace exports {
namespace {

// `piece` returns an optional text, and charges that give none are skipped. The separator goes
// only between kept texts, so statutes (none, "A", "B") give "A; B" with no leading separator.
template <class Piece>
std::string joined_charges(const StandardRowData& row, Piece piece) {
  std::string out;
  if (!row.charges) return out;
  bool first = true;
  for (const auto& charge : *row.charges) {
    auto text = piece(charge);
    if (!text) continue;
    if (!first) out += "; ";
    out += *text;
    first = false;
  }
  return out;
}

}  // namespace

std::string full_name(const std::optional<std::string>& first, const std::optional<std::string>& last) {
  if (first && last) return *first + " " + *last;
  return first ? *first : last ? *last : std::string();
}

std::string charge_line(const models::Charge& charge) {
  const std::string statute = charge.statute.value_or("");
  const std::string grade = charge.grade.value_or("");
  if (!grade.empty()) return statute + " (" + grade + ") - " + charge.description;
  if (!statute.empty()) return statute + " - " + charge.description;
  return charge.description;
}

std::string primary_charge(const StandardRowData& row) {
  return row.charges && !row.charges->empty() ? row.charges->front().description : std::string();
}

std::string charge_codes(const StandardRowData& row) {
  return joined_charges(row, [](const models::Charge& c) { return c.statute; });
}

std::string all_charges(const StandardRowData& row) {
  return joined_charges(row, [](const models::Charge& c) { return std::optional(charge_line(c)); });
}

std::string zip5(const std::optional<std::string>& zip) {
  if (!zip) return {};
  // Without a "-", find gives npos and the whole string is kept; "12345-6789" gives "12345".
  return zip->substr(0, zip->find('-'));
}

std::string deliverable_text(const models::Lead& lead) {
  return yes_no(lead.defendant_address_deliverable.value_or(false));
}

std::string claim_amount_text(const std::optional<double>& cents) {
  if (!cents || !std::isfinite(*cents)) return {};
  // Whole cents in integers, so 0.1 + 0.2 style errors never reach the file.
  const long long whole = std::llround(*cents);
  // The magnitude is negated in unsigned arithmetic, so the most negative long long does not
  // overflow.
  const unsigned long long magnitude = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole) : whole;
  const unsigned long long fraction = magnitude % 100;
  // For -1205 cents, the magnitude is 1205, giving "-" + "12" + ".0" + "5" = "-12.05".
  return std::string(whole < 0 ? "-" : "") + std::to_string(magnitude / 100) + (fraction < 10 ? ".0" : ".") +
         std::to_string(fraction);
}

}  // namespace exports
