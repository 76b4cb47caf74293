#pragma once

#include "app/Agent.h"

#include <QString>

namespace orvex::ui {

// Any key-down in the status memo: with F6 and Ctrl held, and Alt or Shift, the diagnostics mode goes on.
void FrameMonStatus1CustomtextMemo1KeyDown(app::Agent& agent);
// "DEBUG": loads both grids and opens the diagnostics window in place of the main window.
void FrameMonStatus1ButtonDebugClick(app::Agent& agent);
// "COPY": puts the debug info dump on the clipboard.
void FrameMonStatus1ButtonInfoClick(app::Agent& agent);
// The 63 lines of the dump, each ended by CR LF. Never holds the personal key.
QString DebugInfoDump(const app::Agent& agent);

} // namespace orvex::ui
