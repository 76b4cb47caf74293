#pragma once

#include "app/Agent.h"

#include <cstddef>

namespace orvex::ui {

// The tray menu: pauses, resume, open, hide and exit.

// One of the eight timed pause items, by its index in app::kTimedPauseMinutes (0: five minutes).
void TimedPauseClick(app::Agent& agent, std::size_t item);
void Pause2Click(app::Agent& agent);
void Resume1Click(app::Agent& agent);
void TrayShow1Click(app::Agent& agent);
void TrayIcon1Click(app::Agent& agent);
void FrameMonStatus1ButtonSkrytClick(app::Agent& agent);
void TrayExit1Click(app::Agent& agent);

} // namespace orvex::ui
