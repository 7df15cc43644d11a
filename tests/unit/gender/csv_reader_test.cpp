/*
 * Checks CsvReader, which opens a file and hands back one record per call to next, after skipping
 * the header row. read_all writes the given text to a temporary file in binary mode, so line ends
 * reach the reader unchanged. It then drains the reader and keeps the records that arrived before
 * any error. The cases cover quoting, every line-end style, blank lines, reads across blocks,
 * field counts that differ from the header's, invalid UTF-8 and a missing file.
 */
#include "gender/csv_reader.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.hpp"

namespace {

using gender::CsvReader;
using gender::CsvRecord;

struct Read {
  std::vector<CsvRecord> records;
  std::string error;  // empty when the file read to its end
};

Read read_all(const std::string& contents) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "list.csv";
  std::ofstream(file, std::ios::binary) << contents;
  auto reader = CsvReader::open(file);
  if (!reader) return {{}, reader.error()};
  Read out;
  CsvRecord record;
  while (true) {
    // next returns an error, false at the end of the file, or true with record filled. The loop
    // stops on the first two and keeps any error text.
    auto more = reader->next(record);
    if (!more) {
      out.error = more.error();
      break;
    }
    if (!*more) break;
    out.records.push_back(record);
  }
  return out;
}

TEST(CsvReader, ReadsQuotingAndEveryLineEnd) {
  struct Case {
    std::string name, contents;
    std::vector<CsvRecord> records;
  };
  // Line ends may be LF, CRLF or a lone CR, and blank lines with any line end are skipped. Inside
  // quotes, commas, doubled quotes and line ends all belong to the field.
  const std::vector<Case> cases = {
      {"LF", "name,code,gender\nanna,us,f\nbo,ca,m\n", {{"anna", "us", "f"}, {"bo", "ca", "m"}}},
      {"CRLF", "name,code,gender\r\nanna,us,f\r\nbo,ca,m\r\n", {{"anna", "us", "f"}, {"bo", "ca", "m"}}},
      {"CR only", "name,code,gender\ranna,us,f\rbo,ca,m", {{"anna", "us", "f"}, {"bo", "ca", "m"}}},
      {"no line end at the end", "h1,h2,h3\na,b,c", {{"a", "b", "c"}}},
      {"blank lines skipped", "h1,h2,h3\n\n\r\na,b,c\n\n", {{"a", "b", "c"}}},
      {"quoted comma and doubled quote", "h1,h2,h3\n\"Smith, Jr.\",\"say \"\"hi\"\"\",x\n",
       {{"Smith, Jr.", "say \"hi\"", "x"}}},
      {"line ends inside quotes", "h1,h2,h3\n\"two\r\nlines\",\"cr\ronly\",y\n", {{"two\r\nlines", "cr\ronly", "y"}}},
      {"empty fields", "h1,h2,h3\n,,\n\"\",x,\n", {{"", "", ""}, {"", "x", ""}}},
      {"UTF-8 kept", "h1,h2,h3\nJosé,us,m\n", {{"José", "us", "m"}}},
      {"header only", "name,code,gender\n", {}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    const Read read = read_all(c.contents);
    EXPECT_EQ(read.error, "") << c.name;
    EXPECT_EQ(read.records, c.records) << c.name;
  }
}

TEST(CsvReader, RecordsAcrossBlocksArriveWhole) {
  // Far more than one read block, with a quoted field that spans a block boundary.
  std::string contents = "name,code,gender\n";
  const std::string long_name(100 * 1000, 'a');
  contents += "\"" + long_name + "\",us,f\n";
  // Together with the long quoted record, these 20,000 lines make 20,001 records.
  for (int i = 0; i < 20000; ++i) contents += "n" + std::to_string(i) + ",us,m\r\n";
  const Read read = read_all(contents);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.records.size(), 20001u);
  EXPECT_EQ(read.records[0], (CsvRecord{long_name, "us", "f"}));
  EXPECT_EQ(read.records[20000], (CsvRecord{"n19999", "us", "m"}));
}

TEST(CsvReader, RefusesRecordsThatDoNotFit) {
  struct Case {
    std::string contents, error;
    std::size_t records_before;
  };
  // Record numbers count the header as record 1. Records read before the bad one are still
  // delivered, as records_before shows.
  const std::vector<Case> cases = {
      {"h1,h2,h3\na,b,c\nd,e\n", "CSV error: record 3 has 2 fields, but the header has 3", 1},
      {"h1,h2\na,b,c\n", "CSV error: record 2 has 3 fields, but the header has 2", 0},
      {"h1,h2,h3\na,b,c\nd,\xff\xfe,f\n", "CSV error: record 3 is not valid UTF-8", 1},
  };
  for (const auto& c : cases) {
    const Read read = read_all(c.contents);
    EXPECT_EQ(read.error, c.error) << c.contents;
    EXPECT_EQ(read.records.size(), c.records_before) << c.contents;
  }
  testing_support::TempFolder folder;
  auto missing = CsvReader::open(folder.path() / "none.csv");
  ASSERT_FALSE(missing);
  // For a missing file, the error is the system's message text.
  EXPECT_EQ(missing.error(), "No such file or directory");
}

}  // namespace
