// The object store's XML answers: a listing page and an error answer, read from one body.
#include <cstdint>
#include <string_view>

#include "storage/s3/answers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A listing is read up to 8 MiB, as the client's cap.
  if (size > 8 * 1024 * 1024) return 0;
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  (void)storage::s3::parse_list_page(xml);
  (void)storage::s3::parse_error_answer(xml);
  (void)storage::s3::modified_time_text(xml);
  return 0;
}
