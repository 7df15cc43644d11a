/*
 * Rejects a content type holding CR, LF or NUL; all other text, empty included, passes.
 */
#include "storage/commands/content_type.hpp"

namespace storage_commands {

std::expected<void, std::string> check_content_type(std::string_view content_type) {
  // The explicit length 3 makes the NUL part of the set; without it the literal would end before
  // the NUL.
  if (content_type.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    return std::unexpected("Invalid content type: it holds a CR, LF or NUL character");
  return {};
}

}  // namespace storage_commands
