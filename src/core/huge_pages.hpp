// Large buffers backed by huge pages where the kernel offers them on request. Safe from any
// thread.
#pragma once

#include <cstddef>

namespace core {

// Asks for huge pages under a large buffer that is about to be filled: filling it then takes
// one page fault per 2 MiB instead of one per 4 KiB, which on a virtual machine is most of
// the time of filling a hundred megabytes. Small buffers and refusals are left as they are.
void prefer_huge_pages(void* data, std::size_t size);

}  // namespace core
