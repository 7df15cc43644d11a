#include "db/app_db_error.hpp"

#include <gtest/gtest.h>

namespace {

TEST(AppDbError, DisplayTextsAreExact) {
  EXPECT_EQ(db::AppDbError::database("relation \"x\" does not exist").text(),
            "Database error: relation \"x\" does not exist");
  EXPECT_EQ(db::AppDbError::not_found().text(), "Record not found");
  EXPECT_EQ(db::AppDbError::invalid_data("Invalid action JSON: bad").text(), "Invalid data: Invalid action JSON: bad");
}

TEST(AppDbError, DebugFormNamesTheVariantAndQuotesItsContent) {
  EXPECT_EQ(db::AppDbError::database("pool \"timed\" out").debug(), R"(Database("pool \"timed\" out"))");
  EXPECT_EQ(db::AppDbError::not_found().debug(), "NotFound");
  EXPECT_EQ(db::AppDbError::invalid_data("x").debug(), R"(InvalidData("x"))");
}

}  // namespace
