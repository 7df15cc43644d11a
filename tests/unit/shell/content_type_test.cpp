/*
 * Checks how a served file's MIME type is chosen. A .svg path is always decided by its extension;
 * other files are decided first by their leading bytes, then by extension, and otherwise by
 * whether the bytes look like text.
 */
#include "shell/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string type_of(const std::string& path, const std::string& bytes) {
  // Passes the string's bytes as unsigned bytes, the form content_type reads.
  return shell::content_type(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST(ContentType, SvgByExtensionOthersByLeadingBytesThenExtension) {
  // 16 bytes with embedded zeros, so the length is given explicitly.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  struct Case {
    const char* path;
    std::string bytes;
    const char* type;
  } cases[] = {
      {"/index.html", "<!doctype html><html></html>", "text/html"},
      {"/assets/index-ZTl0ReX0.css", ":root{--radius:.625rem}", "text/css"},
      {"/assets/index-ChFBKOOu.js", "import{a}from\"./x.js\";", "text/javascript"},
      {"/worker.mjs", "export {}", "text/javascript"},
      {"/theme.less", "@a: 1;", "text/css"},
      {"/manifest.json", "{}", "application/json"},
      {"/favicon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      {"/favicon.svg", png, "image/svg+xml"},  // the extension decides for SVG
      {"/logo.png", png, "image/png"},
      {"/logo.js", png, "image/png"},  // bytes before extension
      {"/favicon.ico", std::string("\0\0\x01\0\x01\0", 6), "image/vnd.microsoft.icon"},
      {"/font.woff2", "wOF2\0\1", "font/woff2"},
      {"/data.bin", "plain words", "application/octet-stream"},
      {"/notes", "plain words", "text/plain"},
      {"/blob", std::string("\0\1\2\3", 4), "application/octet-stream"},
      {"/INDEX.HTML", "<p>", "text/html"},
  };
  // Per the cases, .bin means octet-stream even for plain text. A file without an extension is
  // text/plain for printable bytes and octet-stream for control bytes, and extensions match in any
  // letter case.
  for (const auto& c : cases) EXPECT_EQ(type_of(c.path, c.bytes), c.type) << c.path;
}

}  // namespace
