#pragma once

#include "app/Agent.h"

namespace orvex::ui {

// The sign-in panel's button: checks the three fields and signs in with them.
void FrameLogin1LoginButton1Click(app::Agent& agent);
// Sign-out: forgets the credentials, deletes the uploaded rows and ends the program.
void FrameMonStatus1SpeedButton1Click(app::Agent& agent);

} // namespace orvex::ui
