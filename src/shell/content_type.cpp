/*
 * Picks a served file's content type from three sources in a fixed order: the file name's
 * extension, a table of leading-byte signatures, and a final text check. The extension wins
 * outright only for SVG; otherwise a matching signature beats the extension, and when neither
 * knows the file, valid UTF-8 without NUL bytes is served as plain text and anything else as
 * octet-stream.
 */
#include "shell/content_type.hpp"

#include <algorithm>
#include <optional>

#include "core/utf8.hpp"

namespace shell {
namespace {

// A format matches when `magic` appears exactly at `offset` in the file's bytes.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
};

using namespace std::string_view_literals;

// Formats recognised by their leading bytes; text formats have no signature.
constexpr Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n"sv, "image/png"},
    {0, "\xff\xd8\xff"sv, "image/jpeg"},
    {0, "GIF87a"sv, "image/gif"},
    {0, "GIF89a"sv, "image/gif"},
    {8, "WEBP"sv, "image/webp"},
    {0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
    {0, "wOFF"sv, "font/woff"},
    {0, "wOF2"sv, "font/woff2"},
    {0, "\x00\x01\x00\x00\x00"sv, "font/ttf"},
    {0, "OTTO"sv, "font/otf"},
    {0, "%PDF-"sv, "application/pdf"},
    {0, "\x00" "asm"sv, "application/wasm"},
    {0, "PK\x03\x04"sv, "application/zip"},
    {0, "\x1f\x8b"sv, "application/gzip"},
    {0, "OggS"sv, "audio/ogg"},
    {0, "ID3"sv, "audio/mpeg"},
    {4, "ftyp"sv, "video/mp4"},
    {0, "\x1a\x45\xdf\xa3"sv, "video/webm"},
};

struct Extension {
  std::string_view ext;
  std::string_view type;
};

constexpr Extension kExtensions[] = {
    {"html", "text/html"},       {"css", "text/css"},
    {"less", "text/css"},        {"sass", "text/css"},
    {"styl", "text/css"},        {"js", "text/javascript"},
    {"mjs", "text/javascript"},  {"json", "application/json"},
    {"svg", "image/svg+xml"},    {"ico", "image/vnd.microsoft.icon"},
    {"bin", "application/octet-stream"},
};

// The first matching entry in table order wins; a file shorter than offset plus magic length
// cannot match that entry, so WEBP at offset 8 needs at least 12 bytes.
std::optional<std::string_view> by_signature(std::span<const std::uint8_t> bytes) {
  std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const auto& s : kSignatures) {
    if (head.size() >= s.offset + s.magic.size() && head.substr(s.offset, s.magic.size()) == s.magic)
      return s.type;
  }
  return std::nullopt;
}

// Only the last path segment is examined, so "/a.b/file" has no extension; the extension is
// lower-cased first, so "INDEX.HTML" gives "text/html".
std::optional<std::string_view> by_extension(std::string_view path) {
  auto slash = path.find_last_of('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // Only the part after the last dot counts: "x.tar.gz" gives "gz", which is not in the table.
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& e : kExtensions)
    if (e.ext == ext) return e.type;
  return std::nullopt;
}

bool looks_like_text(std::span<const std::uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A NUL byte rules out text even though it is valid UTF-8.
  return text.find('\0') == std::string_view::npos && core::is_valid_utf8(text);
}

}  // namespace

// E.g. "logo.png" whose bytes begin with the JPEG signature is served as "image/jpeg"; "notes"
// holding UTF-8 without NUL bytes is served as "text/plain".
std::string content_type(std::string_view path, std::span<const std::uint8_t> bytes) {
  auto extension = by_extension(path);
  // SVG is checked before sniffing, so an .svg file keeps its type even if its leading bytes match
  // a signature.
  if (extension == "image/svg+xml") return std::string(*extension);
  if (auto sniffed = by_signature(bytes)) return std::string(*sniffed);
  if (extension) return std::string(*extension);
  return looks_like_text(bytes) ? "text/plain" : "application/octet-stream";
}

}  // namespace shell
