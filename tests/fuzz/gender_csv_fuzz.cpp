// A gender list CSV file: every record the reader gives (header field count, UTF-8), each
// with its name, country code and gender normalized as the import does.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "gender/csv_reader.hpp"
#include "gender/normalize.hpp"

namespace {

// The reader opens a path: the input is written to a file in memory of this process, named
// by its descriptor, so no disk is waited for.
int input_file() {
  static const int fd = memfd_create("gender-csv-fuzz", 0);
  if (fd < 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = input_file();
  if (ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();

  auto reader = gender::CsvReader::open("/proc/self/fd/" + std::to_string(fd));
  if (!reader) std::abort();
  gender::CsvRecord record;
  while (true) {
    auto more = reader->next(record);
    if (!more || !*more) break;
    for (std::size_t i = 0; i < record.size() && i < 3; ++i) (void)gender::normalize(record[i]);
  }
  return 0;
}
