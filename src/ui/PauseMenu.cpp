/*
 * Handles the tray menu's commands by changing the pause state and the screen model, which the
 * host later renders. The timed and open-ended pauses set just_paused and paused_until, enable
 * Resume, and check exactly one pause entry. Resume clears all of these.
 */
#include "ui/PauseMenu.h"

#include "app/Checked.h"
#include "app/Now.h"
#include "app/StatusPanel.h"

namespace orvex::ui {
namespace {

// Pause1 is checked together with the timed item whose index equals checkedItem, and -1 leaves
// every timed item unchecked.
void setPauseMarks(app::ScreenModel& screen, bool pause1, bool pause2, std::ptrdiff_t checkedItem) {
    screen.Pause1.Checked = pause1;
    screen.Pause2.Checked = pause2;
    for (std::size_t i = 0; i < screen.TimedPauseItems.size(); ++i)
        screen.TimedPauseItems[i].Checked = std::ptrdiff_t(i) == checkedItem;
}

} // namespace

void TimedPauseClick(app::Agent& agent, std::size_t item) {
    app::MonitorState& s = agent.state;
    s.pause.just_paused = true;
    // Sets paused_until to the current Unix second plus the item's minutes times 60; item 0 at
    // five minutes gives now + 300. at() throws for an index past the table.
    s.pause.paused_until =
        app::toInt32(app::UnixNow(agent) + std::int64_t(app::kTimedPauseMinutes.at(item)) * 60);
    agent.screen.Resume1.Enabled = true;
    setPauseMarks(agent.screen, true, false, std::ptrdiff_t(item));
}

void Pause2Click(app::Agent& agent) {
    agent.state.pause.just_paused = true;
    // An open-ended pause stores kPausedUntilResumed in place of an end time.
    agent.state.pause.paused_until = app::kPausedUntilResumed;
    agent.screen.Resume1.Enabled = true;
    setPauseMarks(agent.screen, false, true, -1);
}

void Resume1Click(app::Agent& agent) {
    agent.state.pause.just_paused = false;
    agent.state.pause.paused_until = 0;
    agent.screen.Resume1.Enabled = false;
    setPauseMarks(agent.screen, false, false, -1);
    app::EnterResumedDisplay(agent);
}

void TrayShow1Click(app::Agent& agent) {
    app::ScreenModel& screen = agent.screen;
    // Showing the window from the tray also leaves diagnostics mode, hiding the diagnostics window
    // and both of its buttons.
    if (agent.state.mode.debugMode) {
        agent.state.mode.debugMode = false;
        screen.DebugFormVisible = false;
        screen.ButtonDebugVisible = false;
        screen.ButtonInfoVisible = false;
        screen.Form480Visible = true;
    }
    screen.Form480Visible = true;
    screen.Form480Minimized = false;
    // Raising the window is asked for with a counter, so each click makes the model differ from
    // the last rendered one and triggers a render.
    ++screen.Form480BringToFrontCount;
}

void TrayIcon1Click(app::Agent& agent) {
    TrayShow1Click(agent);
}

void FrameMonStatus1ButtonSkrytClick(app::Agent& agent) {
    agent.screen.Form480Visible = false;
    agent.screen.Form480Minimized = true;
}

void TrayExit1Click(app::Agent& agent) {
    agent.screen.DebugFormVisible = false;
    agent.screen.Form480Visible = false;
    // The host's render sees TerminateRequested, hides every window and exits the event loop.
    agent.screen.TerminateRequested = true;
}

} // namespace orvex::ui
