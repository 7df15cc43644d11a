/*
 * Tests how installation_type_for chooses among "appimage", "deb" and "unknown" from an optional
 * first value and an optional executable path, and the UTF-8 helpers it relies on. A present first
 * value that is valid text means appimage, even when empty and whatever the path. Otherwise the
 * path decides: a mount or extraction directory anywhere gives appimage, and a case-sensitive
 * prefix of /usr/bin, /usr/local/bin or /opt/ gives deb. "/usr/binaries/app" also counts as deb
 * and a bare "/opt" does not, and an invalid byte later in the path does not change the result.
 */
#include "app/installation_type.hpp"

#include <gtest/gtest.h>

#include "core/utf8.hpp"

namespace {

TEST(InstallationType, DecidesByAppImageThenPath) {
  using O = std::optional<std::string>;
  const std::tuple<O, O, const char*> cases[] = {
      {"", "/home/u/build/app", "appimage"},
      {"/x/App.AppImage", std::nullopt, "appimage"},
      {std::string("\xff\xfe"), "/home/u/app", "unknown"},  // not valid text: counts as absent
      {std::nullopt, std::nullopt, "unknown"},
      {std::nullopt, "/tmp/.mount_Zizi1a2b/usr/bin/app", "appimage"},
      {std::nullopt, "/home/u/x/tmp/appimage-extract/app", "appimage"},
      {std::nullopt, "/usr/bin/app", "deb"},
      {std::nullopt, "/usr/local/bin/app", "deb"},
      {std::nullopt, "/usr/binaries/app", "deb"},
      {std::nullopt, "/opt/zizivido/app", "deb"},
      {std::nullopt, "/opt", "unknown"},
      {std::nullopt, "/usr/lib/app", "unknown"},
      {std::nullopt, "/home/u/build/app", "unknown"},
      {std::nullopt, "/USR/BIN/app", "unknown"},
      {std::nullopt, std::string("/opt/\xff/app"), "deb"},
  };
  for (const auto& [appimage, path, expected] : cases)
    EXPECT_EQ(app::installation_type_for(appimage, path), expected)
        << appimage.value_or("<unset>") << " " << path.value_or("<none>");
}

// Each bad byte, or each cut-off sequence, becomes the three bytes EF BF BD. A UTF-16 surrogate
// encoded in UTF-8 counts as invalid.
TEST(Utf8, InvalidSequencesAreReplaced) {
  EXPECT_TRUE(core::is_valid_utf8("h\xC3\xA9llo"));
  EXPECT_FALSE(core::is_valid_utf8("\xC3"));
  EXPECT_FALSE(core::is_valid_utf8("\xED\xA0\x80"));  // surrogate
  EXPECT_EQ(core::to_valid_utf8("a\xffz"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(core::to_valid_utf8("a\xE2\x82z"), "a\xEF\xBF\xBDz");  // one mark for a cut-off sequence
}

}  // namespace
