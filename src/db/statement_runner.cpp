/*
 * Splits a script into statements and runs them in order on a pool. Statements whose errors only
 * report an existing object are tolerated, and other failures are printed and counted.
 */
#include "db/statement_runner.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace db {
namespace {

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Using `<=` runs the loop one more time at the end, so the last line is kept even without a
// trailing line feed.
std::string statement_of(std::string_view piece) {
  std::string out;
  std::size_t start = 0;
  while (start <= piece.size()) {
    std::size_t end = piece.find('\n', start);
    if (end == std::string_view::npos) end = piece.size();
    std::string_view line = trim(piece.substr(start, end - start));
    if (!line.empty() && !line.starts_with("--")) {
      if (!out.empty()) out += '\n';
      out += line;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

// For example, "CREATE TABLE t (a int);\n-- note\n;" gives the single statement "CREATE TABLE t (a
// int)", because the second piece holds only a comment.
std::vector<std::string> split_statements(std::string_view script) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find(';', start);
    if (end == std::string_view::npos) end = script.size();
    std::string statement = statement_of(script.substr(start, end - start));
    if (!statement.empty()) out.push_back(std::move(statement));
    start = end + 1;
  }
  return out;
}

// The match is case-insensitive, so "Duplicate key" and "relation already exists" both count. It
// also matches any other error whose text contains these words.
bool is_already_applied(std::string_view error) {
  std::string lower(error);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("already exists") != std::string::npos || lower.find("duplicate") != std::string::npos;
}

int run_statements(PgPool& pool, std::string_view script, std::string_view label) {
  int failed = 0;
  for (const auto& statement : split_statements(script)) {
    // query() takes the read path on a reads-only pool.
    auto result = pool.query(statement);
    if (result || is_already_applied(result.error().message)) continue;
    ++failed;
    print_notice(label, result.error().message, statement);
  }
  return failed;
}

void print_notice(std::string_view label, std::string_view error, std::string_view statement) {
  std::string notice = fmt::format("{}{}\nStatement: {}\n", label, error, statement);
  // The flush makes each notice appear before the next statement runs.
  std::fputs(notice.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace db
