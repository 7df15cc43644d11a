/*
 * Parses a postgres URL with libpq's conninfo parser into keyword/value pairs. It also collects
 * every secret the client could echo: user, password, each comma-separated host or hostaddr, and
 * the whole URL. scrub replaces those with "***", longest first, and then runs scrub_quoted, which
 * joins the message into one line and masks double-quoted fragments.
 */
#include "db/connect_options.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

namespace db {
namespace {

bool has_url_scheme(std::string_view url) {
  return url.starts_with("postgres://") || url.starts_with("postgresql://");
}

void replace_all(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  // The search resumes after the inserted text, so a replacement is never scanned again; an empty
  // pattern would match at every position.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Empty pieces are skipped: "a,,b," adds a and b.
void add_split(std::vector<std::string>& out, const std::string& value) {
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    if (comma > start) out.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

std::string scrub_quoted(std::string_view message) {
  auto is_blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  std::string out;
  out.reserve(message.size());
  bool blank = false;
  for (std::size_t i = 0; i < message.size(); ++i) {
    char c = message[i];
    if (is_blank(c)) {
      blank = true;
      continue;
    }
    // A run of blanks becomes one space only between two kept characters, so leading and trailing
    // blanks vanish.
    if (blank && !out.empty()) out += ' ';
    blank = false;
    if (c != '"') {
      out += c;
      continue;
    }
    out += "\"***\"";
    std::size_t close = message.find('"', i + 1);
    // An unclosed quote masks the rest of the message.
    if (close == std::string_view::npos) break;
    i = close;
  }
  return out;
}

std::expected<ConnectOptions, PgError> ConnectOptions::parse(std::string_view url) {
  if (!has_url_scheme(url))
    return std::unexpected(PgError{"invalid connection URL: expected postgres:// or postgresql://"});
  std::string text(url);
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> parsed(PQconninfoParse(text.c_str(), &error),
                                                                         PQconninfoFree);
  if (!parsed) {
    // A null result with no message is libpq's out-of-memory case. The message is scrubbed because
    // it can quote URL pieces.
    std::string message = error ? scrub_quoted(error) : "out of memory";
    if (error) PQfreemem(error);
    return std::unexpected(PgError{"invalid connection URL: " + message});
  }
  ConnectOptions options;
  bool has_encoding = false;
  // The array ends at the entry with a null keyword; options that are not set have a null value
  // and are left out.
  for (const PQconninfoOption* o = parsed.get(); o->keyword; ++o) {
    if (!o->val) continue;
    std::string keyword = o->keyword, value = o->val;
    if (keyword == "password" || keyword == "user") options.secrets_.push_back(value);
    if (keyword == "host" || keyword == "hostaddr") add_split(options.secrets_, value);
    if (keyword == "client_encoding") has_encoding = true;
    options.values_.emplace_back(std::move(keyword), std::move(value));
  }
  if (!has_encoding) options.values_.emplace_back("client_encoding", "UTF8");
  options.secrets_.push_back(text);
  // Longer secrets first, so a host that is part of the URL cannot leave the rest of it.
  std::sort(options.secrets_.begin(), options.secrets_.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return options;
}

std::string ConnectOptions::scrub(std::string_view message) const {
  std::string text(message);
  for (const auto& secret : secrets_) replace_all(text, secret, "***");
  return scrub_quoted(text);
}

}  // namespace db
