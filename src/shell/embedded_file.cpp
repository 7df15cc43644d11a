/*
 * Gets a built-in file's bytes: raw files are copied, and Brotli files are decoded into a buffer
 * of exactly the recorded size.
 */
#include "shell/embedded_file.hpp"

#include <brotli/decode.h>

namespace shell {

std::expected<std::vector<std::uint8_t>, std::string> read_contents(const EmbeddedFile& file) {
  if (!file.brotli) return std::vector<std::uint8_t>(file.stored.begin(), file.stored.end());
  // The buffer is exactly `size` bytes, so output that would exceed it fails to decode, and
  // shorter output is caught by the size check below.
  std::vector<std::uint8_t> out(file.size);
  std::size_t size = out.size();
  auto result = BrotliDecoderDecompress(file.stored.size(), file.stored.data(), &size, out.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != file.size)
    return std::unexpected("embedded file " + std::string(file.key) + " does not decompress");
  return out;
}

}  // namespace shell
