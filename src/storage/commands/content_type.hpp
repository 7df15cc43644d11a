// The check of a content type the interface gives for a stored file, made before any
// request: it becomes a header line, so it may hold no line break. Pure; safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace storage_commands {

// Nothing for a usable type (empty included); "Invalid content type: ..." for one holding a
// CR, LF or NUL character.
std::expected<void, std::string> check_content_type(std::string_view content_type);

}  // namespace storage_commands
