#include "core/json_strict.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "core/json_tree.hpp"
#include "core/text_excerpt.hpp"

namespace core {
namespace {

// JSON text holds no NUL byte (a string escapes it), but the parser takes one for the end of
// the text: a value followed by a NUL and any bytes at all would read as that value.
constexpr std::string_view kNulMessage = "a NUL character, which JSON text never holds";

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string without_tag(std::string message) {
  if (auto end = message.find("] "); message.starts_with("[json.exception") && end != std::string::npos)
    message.erase(0, end + 2);
  return message;
}

}  // namespace

std::expected<Json, std::string> parse_record_text(std::string_view text,
                                                   const std::function<bool(std::string_view)>& is_field) {
  if (text.find('\0') != std::string_view::npos) return std::unexpected(std::string(kNulMessage));
  std::optional<std::string> duplicate;
  Json value;
  TreeBuilder builder(value);
  builder.on_key = [&](std::size_t depth, const std::string& key, bool repeated) {
    if (depth == 1 && repeated && !duplicate && is_field(key)) duplicate = key;
  };
  Json::sax_parse(text, &builder);
  if (builder.too_deep) return std::unexpected(too_deep_message());
  if (builder.refusal) return std::unexpected(excerpt(without_tag(builder.refusal->what)));
  if (duplicate) return std::unexpected("duplicate field `" + *duplicate + "`");
  return value;
}

}  // namespace core

namespace core {
namespace {

std::size_t skip_space(std::string_view s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  return i;
}

// The end of the string token that starts at `i` (one past its closing quote).
std::size_t string_end(std::string_view s, std::size_t i) {
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\') ++i;
    else if (s[i] == '"') return i + 1;
  }
  return s.size();
}

// Walks text that already parsed and reports the first key seen twice within one object.
// Arrays get an empty entry too, so the stack follows the nesting.
std::optional<JsonTextFault> first_duplicate_key(std::string_view s,
                                                 const std::function<bool(std::string_view)>& is_field) {
  std::vector<std::set<std::string>> keys_of_open;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '{' || c == '[') {
      keys_of_open.emplace_back();
      ++i;
    } else if (c == '}' || c == ']') {
      keys_of_open.pop_back();
      ++i;
    } else if (c == '"') {
      const std::size_t end = string_end(s, i);
      const std::size_t after = skip_space(s, end);
      if (after < s.size() && s[after] == ':' && !keys_of_open.empty()) {
        auto key = Json::parse(s.substr(i, end - i)).get<std::string>();
        if ((!is_field || is_field(key)) && !keys_of_open.back().insert(key).second) return fault_at("duplicate field `" + key + "`", s, end - 1);
      }
      i = end;
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

// Offset of the first bracket that opens past kMaxJsonDepth, or the text's size.
std::size_t too_deep_offset(std::string_view s) {
  std::size_t open = 0;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"') {
      i = string_end(s, i);
      continue;
    }
    if ((c == '{' || c == '[') && ++open > kMaxJsonDepth) return i;
    if ((c == '}' || c == ']') && open > 0) --open;
    ++i;
  }
  return s.size();
}

}  // namespace

std::string JsonTextFault::text() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

JsonTextFault fault_at(std::string message, std::string_view text, std::size_t offset) {
  JsonTextFault fault{std::move(message)};
  if (text.empty()) return fault;
  offset = std::min(offset, text.size() - 1);
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++fault.line;
      fault.column = 1;
    } else {
      ++fault.column;
    }
  }
  return fault;
}

std::expected<Json, JsonTextFault> parse_strict_text(std::string_view text,
                                                    const std::function<bool(std::string_view)>& is_field) {
  if (auto nul = text.find('\0'); nul != std::string_view::npos)
    return std::unexpected(fault_at(std::string(kNulMessage), text, nul));
  Json value;
  TreeBuilder builder(value);
  Json::sax_parse(text, &builder);
  if (builder.too_deep) return std::unexpected(fault_at(too_deep_message(), text, too_deep_offset(text)));
  if (builder.refusal) {
    // A syntax error reads "parse error at line 1, column 2: <what>"; keep <what> and place it
    // ourselves. The library quotes the token it stopped in, which may be most of the text.
    std::string message = without_tag(builder.refusal->what);
    if (auto colon = message.find(": "); message.starts_with("parse error") && colon != std::string::npos)
      message.erase(0, colon + 2);
    const std::size_t offset = builder.refusal->offset;
    return std::unexpected(fault_at(excerpt(message), text, offset == 0 ? 0 : offset - 1));
  }
  if (auto duplicate = first_duplicate_key(text, is_field)) return std::unexpected(*duplicate);
  return value;
}

}  // namespace core
