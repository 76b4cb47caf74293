#pragma once

#include "platform/Desktop.h"

#include <cstdint>

namespace orvex::app {

using TPoint = platform::Point;

// The once-a-second input sample: whether a key went down, and the pointer now and a second ago.
struct InputSample {
    std::intptr_t HookHandle = 0;
    bool KB_aktivita = false;
    TPoint P1;
    TPoint P2;
};

} // namespace orvex::app
