/*
 * Checks how a request path picks one embedded file. The lookup tries the exact key, then the key
 * with .html added, then the key with /index.html added. Otherwise it returns the root /index.html
 * marked as a fallback, and with no root page it finds nothing.
 */
#include "shell/asset_resolver.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using shell::EmbeddedFile;

// Only the keys vary; the other fields are empty or zero.
const std::vector<EmbeddedFile> kFiles = {
    {"/index.html", {}, 0, false},  {"/assets/index-abc.js", {}, 0, false}, {"/about.html", {}, 0, false},
    {"/docs/index.html", {}, 0, false}, {"/favicon.svg", {}, 0, false},
};

// A trailing slash, as in /docs/, does not reach /docs/index.html and falls back. A request
// without its leading slash still matches its key.
TEST(AssetResolver, TriesThePathThenHtmlThenIndexThenTheHostPage) {
  struct Case {
    const char* request;
    const char* key;
    bool fallback;
  } cases[] = {
      {"/", "/index.html", false},
      {"", "/index.html", false},
      {"/index.html", "/index.html", false},
      {"/assets/index-abc.js", "/assets/index-abc.js", false},
      {"/about", "/about.html", false},
      {"/docs", "/docs/index.html", false},
      {"/docs/", "/index.html", true},
      {"/settings", "/index.html", true},
      {"/assets/index-old.js", "/index.html", true},
      {"favicon.svg", "/favicon.svg", false},
  };
  for (const auto& c : cases) {
    auto resolved = shell::resolve_asset(kFiles, c.request);
    ASSERT_NE(resolved.file, nullptr) << c.request;
    EXPECT_EQ(resolved.file->key, c.key) << c.request;
    EXPECT_EQ(resolved.fallback, c.fallback) << c.request;
  }
}

TEST(AssetResolver, WithoutAHostPageAMissingPathIsNotFound) {
  std::vector<EmbeddedFile> files = {{"/app.js", {}, 0, false}};
  EXPECT_EQ(shell::resolve_asset(files, "/settings").file, nullptr);
  EXPECT_NE(shell::resolve_asset(files, "/app.js").file, nullptr);
}

}  // namespace
