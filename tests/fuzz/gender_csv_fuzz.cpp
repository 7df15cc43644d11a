// A gender list CSV file: every record the reader gives (header field count, UTF-8), each
// with its name, country code and gender normalized as the import does.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gender/csv_reader.hpp"
#include "gender/normalize.hpp"

namespace {

// The reader opens a path: the input is written to one file of this process.
const std::string& input_path() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string p = std::string(dir && *dir ? dir : "/tmp") + "/zz-gender-csv-fuzz." + std::to_string(::getpid()) + ".csv";
    std::atexit([] { std::remove(input_path().c_str()); });
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(input_path().c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  auto reader = gender::CsvReader::open(input_path());
  if (!reader) std::abort();
  gender::CsvRecord record;
  while (true) {
    auto more = reader->next(record);
    if (!more || !*more) break;
    for (std::size_t i = 0; i < record.size() && i < 3; ++i) (void)gender::normalize(record[i]);
  }
  return 0;
}
