#pragma once

#include "app/Agent.h"

namespace orvex::tracking {

// Installs the desktop-wide key-down hook once: false when one is installed already or the desktop
// has no key-down source (then only cursor movement counts as input). The main window's creation step
// calls it and ignores the result.
bool InstallHook(app::Agent& agent);
// The hook's callback: a key went down somewhere on the desktop. It only raises the flag; the desktop
// port passes every event on untouched and leaves system key-downs (Alt held, F10) out.
void LowLevelKeyboardProc(app::Agent& agent);
// One input sample of the master tick: resets or advances the idle counter from the cursor position
// and the key-down flag, then lowers the flag.
void SampleInput(app::Agent& agent);

} // namespace orvex::tracking
