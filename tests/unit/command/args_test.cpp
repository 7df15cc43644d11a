// Command arguments read from the invocation's own object.
#include "command/args.hpp"

#include <gtest/gtest.h>

namespace {

using core::Json;

TEST(Args, ReadTheCallersOwnObjectAndAnythingButAnObjectAsNoArguments) {
  const Json object = {{"leadIds", Json::array({3, 1, 2})}, {"name", "Ann"}};
  const app::Args args(object);
  // The caller's value itself: a list of many ids is not copied for the command.
  EXPECT_EQ(&args.raw("leadIds"), &object["leadIds"]);
  EXPECT_EQ(args.i64_list("leadIds"), (std::vector<std::int64_t>{3, 1, 2}));
  EXPECT_EQ(args.opt_text("name"), "Ann");
  EXPECT_TRUE(args.raw("missing").is_null());

  for (const Json& other : {Json(nullptr), Json::array({"name"}), Json("name"), Json(7)}) {
    const app::Args none(other);
    EXPECT_TRUE(none.raw("name").is_null()) << other.dump();
    EXPECT_EQ(none.opt_text("name"), std::nullopt) << other.dump();
  }
}

}  // namespace
