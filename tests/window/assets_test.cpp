// The asset scheme as the page sees it: every file of the built interface (the chunks loaded
// later among them) is served with its exact bytes and type, and paths that are not stored
// get the host page.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <fstream>
#include <iterator>
#include <map>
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

const std::map<std::string, std::string> kTypes = {
    {".js", "text/javascript"}, {".css", "text/css"}, {".svg", "image/svg+xml"}, {".html", "text/html"}};

TEST(WindowAssets, TheBuiltInterfaceIsServedWithItsBytesAndTypes) {
  const std::string page = read_file(kDist / "index.html");
  const std::string script = first_match(page, R"(<script[^>]*src="(/assets/[^"]+\.js)\")");
  const std::string style = first_match(page, R"(<link[^>]*href="(/assets/[^"]+\.css)\")");
  ASSERT_FALSE(script.empty()) << page;
  ASSERT_FALSE(style.empty()) << page;
  // The chunks that the first script loads later are built too.
  const std::string source = read_file(kDist / script.substr(1));
  int chunks = 0;
  const std::regex chunk(R"((?:assets/|import\("\./)([\w.-]+\.js))");
  for (std::sregex_iterator it(source.begin(), source.end(), chunk), end; it != end; ++it) {
    ++chunks;
    EXPECT_TRUE(fs::exists(kDist / "assets" / (*it)[1].str())) << it->str();
  }
  EXPECT_GT(chunks, 0) << "the signed-in frame and the pages are not in chunks of their own";

  window_test::WindowHost host;
  const Json host_page = expected(kDist / "index.html", "text/html");
  EXPECT_EQ(fetch(host, "/"), host_page);
  EXPECT_EQ(fetch(host, "/settings"), host_page);
  EXPECT_EQ(fetch(host, "/assets/missing.js"), host_page);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kDist)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = "/" + fs::relative(entry.path(), kDist).generic_string();
    auto type = kTypes.find(entry.path().extension().string());
    ASSERT_NE(type, kTypes.end()) << path;
    EXPECT_EQ(fetch(host, path), expected(entry.path(), type->second)) << path;
    ++files;
  }
  EXPECT_GE(files, 5);
}

}  // namespace
