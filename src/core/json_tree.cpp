#include "core/json_tree.hpp"

namespace core {
namespace {

// Below this many members a key is looked for among them one by one.
constexpr std::size_t kIndexedFrom = 16;

}  // namespace

bool TreeBuilder::key(Json::string_t& key) {
  Open& top = open_.back();
  // The members as the vector they are kept in, so positions index it.
  Json::object_t::Container& members = top.value->get_ref<Json::object_t&>();
  if (top.positions.empty() && members.size() >= kIndexedFrom)
    for (std::size_t i = 0; i < members.size(); ++i) top.positions.emplace(members[i].first, i);
  std::optional<std::size_t> at;
  if (top.positions.empty()) {
    for (std::size_t i = 0; i < members.size() && !at; ++i)
      if (members[i].first == key) at = i;
  } else if (auto found = top.positions.find(key); found != top.positions.end()) {
    at = found->second;
  }
  if (on_key) on_key(open_.size(), key, at.has_value());
  if (!at) {
    at = members.size();
    // Appended without the map's own search for the key.
    members.emplace_back(std::move(key), Json());
    if (!top.positions.empty()) top.positions.emplace(members.back().first, *at);
  }
  member_ = &members[*at].second;
  return true;
}

bool TreeBuilder::value(Json v) {
  place(std::move(v));
  return true;
}

Json* TreeBuilder::place(Json v) {
  if (open_.empty()) {
    root_ = std::move(v);
    return &root_;
  }
  Json& parent = *open_.back().value;
  if (parent.is_array()) {
    parent.push_back(std::move(v));
    return &parent.back();
  }
  *member_ = std::move(v);
  return member_;
}

bool TreeBuilder::open(Json::value_t type) {
  // Copying, writing and comparing values recurse, so a value is never built deeper.
  if (open_.size() >= kMaxJsonDepth) {
    too_deep = true;
    return false;
  }
  open_.push_back({place(Json(type)), {}});
  return true;
}

bool TreeBuilder::close() {
  open_.pop_back();
  return true;
}

}  // namespace core
