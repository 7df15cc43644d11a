/*
 * Checks how byte arrays cross the bridge. bytes_value wraps bytes as base64 under a marker key,
 * and read_bytes accepts that form or a plain list of numbers. expand_bytes rewrites every marked
 * value inside a JSON tree into a number list.
 */
#include "shell/bytes_codec.hpp"

#include <gtest/gtest.h>

namespace {

using core::Json;

TEST(BytesCodec, BytesTravelAsBase64BothWays) {
  std::vector<std::uint8_t> bytes = {0, 1, 2, 127, 128, 254, 255};
  Json compact = shell::bytes_value(bytes);
  EXPECT_EQ(compact, Json({{"__zizivido_bytes__", "AAECf4D+/w=="}}));
  EXPECT_EQ(shell::read_bytes(compact), bytes);
  EXPECT_EQ(shell::read_bytes(Json::array({0, 1, 2, 127, 128, 254, 255})), bytes);
  // Lengths 0 to 4 cover every remainder modulo 3, so each padding case is encoded and decoded.
  for (std::size_t n = 0; n < 5; ++n) {  // every padding length
    std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(n));
    EXPECT_EQ(shell::base64_decode(shell::base64_encode(part)), part) << n;
  }
  // A bare base64 string, numbers outside 0 to 255, numeric text and invalid base64 under the
  // marker all read as no bytes.
  for (const Json& bad : {Json("AAEC"), Json::array({256}), Json::array({-1}), Json::array({"1"}),
                          Json({{"__zizivido_bytes__", "not base64!"}})})
    EXPECT_FALSE(shell::read_bytes(bad)) << bad.dump();
}

TEST(BytesCodec, ProgramCommandsGetListsOfNumbers) {
  Json args = {{"path", "/x.csv"}, {"data", shell::bytes_value(std::vector<std::uint8_t>{104, 105})},
               {"nested", Json::array({shell::bytes_value(std::vector<std::uint8_t>{})})}};
  EXPECT_EQ(shell::expand_bytes(args),
            Json({{"path", "/x.csv"}, {"data", Json::array({104, 105})}, {"nested", Json::array({Json::array()})}}));
  Json lookalike = {{"__zizivido_bytes__", 5}, {"other", 1}};
  // A marker with a non-string value beside another key is left untouched.
  EXPECT_EQ(shell::expand_bytes(lookalike), lookalike);
}

}  // namespace
