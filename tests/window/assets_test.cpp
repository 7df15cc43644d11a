// The asset scheme as the page sees it: every file of the built interface is served with
// its exact bytes and type, and paths that are not stored get the host page.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "window/window_host.hpp"

using Json = window_test::PageJson;
namespace fs = std::filesystem;

namespace {

using window_test::read_file;

const fs::path kDist = ZZ_UI_DIST;

std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  char buf[3];
  for (unsigned char b : digest) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  return hex;
}

// The page's view of one request: status, content type, size and SHA-256 of the body.
Json fetch(window_test::WindowHost& host, const std::string& path) {
  return host.eval("const r = await fetch(" + Json(path).dump() + R"();
const body = await r.arrayBuffer();
const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
return { status: r.status, type: r.headers.get("content-type"), size: body.byteLength,
         sha256: Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("") };)");
}

Json expected(const fs::path& file, const std::string& type) {
  std::string bytes = read_file(file);
  return {{"status", 200}, {"type", type}, {"size", bytes.size()}, {"sha256", sha256_hex(bytes)}};
}

std::string first_match(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) return {};
  return m[1];
}

TEST(WindowAssets, TheBuiltInterfaceIsServedWithItsBytesAndTypes) {
  const std::string page = read_file(kDist / "index.html");
  const std::string script = first_match(page, R"(<script[^>]*src="(/assets/[^"]+\.js)\")");
  const std::string style = first_match(page, R"(<link[^>]*href="(/assets/[^"]+\.css)\")");
  ASSERT_FALSE(script.empty()) << page;
  ASSERT_FALSE(style.empty()) << page;
  std::vector<std::string> icons;
  for (const auto& entry : fs::directory_iterator(kDist))
    if (entry.path().extension() == ".svg") icons.push_back("/" + entry.path().filename().string());
  ASSERT_FALSE(icons.empty());

  window_test::WindowHost host;
  const Json host_page = expected(kDist / "index.html", "text/html");
  EXPECT_EQ(fetch(host, "/"), host_page);
  EXPECT_EQ(fetch(host, "/index.html"), host_page);
  EXPECT_EQ(fetch(host, "/settings"), host_page);
  EXPECT_EQ(fetch(host, "/assets/missing.js"), host_page);
  EXPECT_EQ(fetch(host, script), expected(kDist / script.substr(1), "text/javascript"));
  EXPECT_EQ(fetch(host, style), expected(kDist / style.substr(1), "text/css"));
  for (const auto& icon : icons) EXPECT_EQ(fetch(host, icon), expected(kDist / icon.substr(1), "image/svg+xml")) << icon;
}

}  // namespace
