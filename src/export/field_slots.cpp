/*
 * Lays a field map out as numbered slots and resolves rule names to them. MappedFields numbers the
 * keys and copies the values in the same map order, so the slot a name gets indexes its value.
 * FieldSlots lookups either normalize the name or match a capitalized key. Every hit sets that
 * slot's read flag, which tells a row which values it must fill.
 */
#include "export/field_slots.hpp"

#include "core/unicode_case.hpp"

namespace exports {
namespace {

std::vector<std::pair<std::string, Slot>> numbered_keys(const FieldMap& fields) {
  std::vector<std::pair<std::string, Slot>> names;
  names.reserve(fields.size());
  // The slot is the count of entries so far, so keys "a" and "b" get slots 0 and 1, in key order.
  for (const auto& [key, value] : fields) names.emplace_back(key, names.size());
  return names;
}

std::vector<std::string> values_of(const FieldMap& fields) {
  std::vector<std::string> values;
  values.reserve(fields.size());
  for (const auto& [key, value] : fields) values.push_back(value);
  return values;
}

}  // namespace

FieldSlots::FieldSlots(std::vector<std::pair<std::string, Slot>> names) {
  for (auto& [name, slot] : names) {
    // The flags grow to cover the largest slot seen, so the names may arrive in any slot order.
    if (slot >= read_.size()) read_.resize(slot + 1, false);
    // try_emplace keeps the first slot given for a duplicate name.
    by_name_.try_emplace(std::move(name), slot);
  }
}

std::optional<Slot> FieldSlots::mark(std::optional<Slot> slot) {
  if (slot) read_[*slot] = true;
  return slot;
}

std::optional<Slot> FieldSlots::find(std::string_view name) {
  auto it = by_name_.find(normalize_field_name(name));
  return mark(it == by_name_.end() ? std::nullopt : std::optional(it->second));
}

std::optional<Slot> FieldSlots::find_placeholder(std::string_view name) {
  // An exact key match wins before any capitalized form is tried.
  if (auto exact = by_name_.find(name); exact != by_name_.end()) return mark(exact->second);
  // The capitalized index is built on the first miss and then reused. Because keys are walked in
  // key order and try_emplace never overwrites, colliding forms keep the earliest key.
  if (!by_upper_first_) {
    by_upper_first_.emplace();
    for (const auto& [key, slot] : by_name_) by_upper_first_->try_emplace(core::upper_first(key), slot);
  }
  auto upper = by_upper_first_->find(name);
  return mark(upper == by_upper_first_->end() ? std::nullopt : std::optional(upper->second));
}

MappedFields::MappedFields(const FieldMap& fields) : slots(numbered_keys(fields)), values(values_of(fields)) {}

}  // namespace exports
