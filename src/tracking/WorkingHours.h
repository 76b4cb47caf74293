#pragma once

#include <cstdint>

namespace orvex::tracking {

// Inside working hours strictly between their start and end (seconds of the day). Hours whose end is
// not after their start, such as hours that cross midnight, are never inside.
constexpr bool InsideWorkingHours(std::int32_t prac_cas_od, std::int32_t prac_cas_do, std::int32_t secNow) {
    return prac_cas_od < secNow && secNow < prac_cas_do;
}

} // namespace orvex::tracking
