// Both base64 forms against the vectors of RFC 4648, and what each refuses.
#include "core/base64.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Base64, KnownVectorsBothWays) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(core::base64_encode(plain), encoded);
    EXPECT_EQ(core::base64_decode(encoded), plain) << encoded;
    std::string url = encoded;
    while (!url.empty() && url.back() == '=') url.pop_back();
    EXPECT_EQ(core::base64url_encode(plain), url);
    EXPECT_EQ(core::base64url_decode(url), plain) << url;
  }
  const std::string bytes = "\xfb\xff\xfe";
  EXPECT_EQ(core::base64_encode(bytes), "+//+");
  EXPECT_EQ(core::base64url_encode(bytes), "-__-");
  EXPECT_EQ(core::base64url_decode("-__-"), bytes);
}

TEST(Base64, RefusesTextOutsideItsForm) {
  for (const char* text : {"Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm9v====", "Z===", "Zm-v", "Zm=v"})
    EXPECT_EQ(core::base64_decode(text), std::nullopt) << text;
  for (const char* text : {"Zg==", "Zm9v+", "Zm9/", "Z", "Zm9vY", "Zm 9v"})
    EXPECT_EQ(core::base64url_decode(text), std::nullopt) << text;
}

}  // namespace
