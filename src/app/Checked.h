#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace orvex::app {

// Guarded integer arithmetic: an overflowing sum and a 64-bit value that does not fit a 32-bit variable
// abort the handler in progress. The Qt layer reports what escapes a handler and the event loop goes on.
class OverflowError : public std::runtime_error {
public:
    OverflowError() : std::runtime_error("Arithmetic overflow") {}
};

class RangeError : public std::runtime_error {
public:
    RangeError() : std::runtime_error("Range check error") {}
};

inline std::int32_t checkedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw OverflowError();
    return sum;
}

inline std::int32_t checkedSub(std::int32_t a, std::int32_t b) {
    std::int32_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        throw OverflowError();
    return difference;
}

inline std::int32_t checkedMul(std::int32_t a, std::int32_t b) {
    std::int32_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw OverflowError();
    return product;
}

// A 64-bit value stored into a 32-bit variable.
inline std::int32_t toInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw RangeError();
    return std::int32_t(value);
}

} // namespace orvex::app
