/*
 * Answers heapInUse from glibc's mallinfo2, whose uordblks counts allocated bytes.
 */
#include "support/HeapInUse.h"

#include <malloc.h>

namespace orvex::testing {

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

} // namespace orvex::testing
