#include "support/wayland/WaylandTestSetup.h"

#include <cstdlib>

namespace orvex::testing::wayland {

bool waylandTestsPrepared() {
    static const bool done = std::system("bash " ORVEX_WAYLAND_SETUP_SCRIPT) == 0;
    return done;
}

} // namespace orvex::testing::wayland
