// Replacing a file's whole content so that a reader, or a crash, sees either the old
// content or the new, never a mix: a temporary file in the same folder, synced, then
// renamed over the target. Safe from any thread for different targets; writers of one
// target need the caller's lock.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace core {

// Writes `bytes` to `target` with permission bits `mode`, creating it when missing.
// On failure the target is unchanged and no temporary file is left behind.
std::expected<void, std::error_code> replace_file(const std::filesystem::path& target,
                                                  std::string_view bytes, mode_t mode);

}  // namespace core
