// A file built into the program: its path key, its stored bytes (Brotli-compressed or raw)
// and its size once read. Tables of them are generated at build time and never change,
// so any thread may read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct EmbeddedFile {
  std::string_view key;  // "/index.html", "/assets/index-abc.js", ...
  std::span<const std::uint8_t> stored;
  std::size_t size = 0;  // of the contents
  bool brotli = false;
};

// The file's contents; an error text when the stored bytes do not decompress to `size`.
std::expected<std::vector<std::uint8_t>, std::string> read_contents(const EmbeddedFile& file);

// The built interface (the front-end folder), and the default window icon as PNG.
std::span<const EmbeddedFile> interface_files();
std::span<const EmbeddedFile> window_icon_files();

}  // namespace shell
