// Writing a whole buffer to a file descriptor, across short writes and interruptions.
// Safe from any thread.
#pragma once

#include <string_view>

namespace core {

// Writes every byte of `bytes` to `fd`; false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

}  // namespace core
