#pragma once

namespace orvex::testing::wayland {

// Runs scripts/setup-wayland-tests.sh (compositors, clients, the test user) once per test program;
// whether it succeeded.
bool waylandTestsPrepared();

} // namespace orvex::testing::wayland
