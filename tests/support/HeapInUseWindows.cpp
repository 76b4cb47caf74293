#include "support/HeapInUse.h"

#include <malloc.h>

namespace orvex::testing {

// The C runtime's heap, block by block.
std::size_t heapInUse() {
    _HEAPINFO entry{};
    std::size_t used = 0;
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    }
    return used;
}

} // namespace orvex::testing
