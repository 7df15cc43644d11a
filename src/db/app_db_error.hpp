// The error of every application-database operation: a database failure, a missing record
// or stored data that does not make a record. A plain value; safe to copy anywhere.
#pragma once

#include <string>

#include "db/pg_error.hpp"

namespace db {

class AppDbError {
 public:
  enum class Kind { Database, NotFound, InvalidData };

  static AppDbError database(std::string message) { return {Kind::Database, std::move(message)}; }
  static AppDbError database(const PgError& error) { return database(error.message); }
  static AppDbError not_found() { return {Kind::NotFound, {}}; }
  // NotFound naming what was missing (an id), for callers that answer with it.
  static AppDbError not_found(std::string what) { return {Kind::NotFound, std::move(what)}; }
  static AppDbError invalid_data(std::string detail) { return {Kind::InvalidData, std::move(detail)}; }

  Kind kind() const { return kind_; }
  // The database's message, the invalid-data detail or what was not found (may be empty).
  const std::string& detail() const { return detail_; }

  // "Database error: <message>", "Record not found" or "Invalid data: <detail>".
  std::string text() const;
  // The variant and its content, e.g. Database("..."), for start-up failures.
  std::string debug() const;

 private:
  AppDbError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

}  // namespace db
