// Reason phrases of HTTP status codes: every code of the IANA registry has one; codes that
// are not assigned print bare.
#include <gtest/gtest.h>

#include "core/http_reason.hpp"

namespace {

TEST(HttpReason, EveryRegisteredCodeHasItsPhrase) {
  const long registered[] = {100, 101, 102, 103, 200, 201, 202, 203, 204, 205, 206, 207, 208, 226,
                             300, 301, 302, 303, 304, 305, 306, 307, 308, 400, 401, 402, 403, 404,
                             405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418,
                             421, 422, 423, 424, 425, 426, 428, 429, 431, 451, 500, 501, 502, 503,
                             504, 505, 506, 507, 508, 510, 511};
  for (long code : registered) {
    const std::string text = core::status_line_text(code);
    // Only the shape is checked: the code, a space, then some phrase. Requiring a size above 4
    // rules out a bare code followed by a space.
    EXPECT_TRUE(text.size() > 4 && text.starts_with(std::to_string(code) + " ")) << text;
  }
}

TEST(HttpReason, PhrasesOfCodesOnceMissingAndCodesWithoutOne) {
  struct Case {
    long code;
    const char* text;
  } cases[] = {
      {425, "425 Too Early"},          {506, "506 Variant Also Negotiates"}, {102, "102 Processing"},
      {103, "103 Early Hints"},        {207, "207 Multi-Status"},            {226, "226 IM Used"},
      {510, "510 Not Extended"},       {404, "404 Not Found"},               {509, "509"},
      {299, "299"},                    {599, "599"},                         {420, "420"},
  };
  // Unassigned codes, even ones sitting between assigned neighbours such as 420 and 509, print as
  // the bare number with no trailing space.
  for (const auto& c : cases) EXPECT_EQ(core::status_line_text(c.code), c.text);
}

}  // namespace
