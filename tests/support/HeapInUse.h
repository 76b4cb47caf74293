#pragma once

#include <cstddef>

namespace orvex::testing {

// Bytes the C library's allocator has handed out and not taken back yet.
std::size_t heapInUse();

} // namespace orvex::testing
