#pragma once

#include "app/Agent.h"

namespace orvex::app {

// The main window's creation and activation, the splash timer and the start-up steps MDB, CRED and
// GO. CON and LANG belong to their subsystems and are reached through the agent's handler table.

inline constexpr std::int32_t kThisAppVersion = 106;

// Creation of the main window. Refuses to run beside a copy already running.
void FormCreate(Agent& agent);
// Each activation of the main window: the start-up chain runs again from the next splash tick.
void FormActivate(Agent& agent);
void TimerSplashTimer(Agent& agent);

void Button1Click(Agent& agent); // MDB: the settings row
void Button2Click(Agent& agent); // CRED: the credentials row
// While CRED waits for the sealing key: the seconds left on the splash, and the CRED step again once its
// retry is due (see StartupProgress::CredRetryAt) or the wait is over.
void CredRetryTimerTimer(Agent& agent);

// Seconds between tries of the CRED step while the sealing key cannot be reached.
inline constexpr std::int64_t kCredRetrySeconds = 5;
// The longest CRED waits for a sealing key that may answer soon; then the sign-in panel is offered.
inline constexpr std::int64_t kSealingKeyWaitSeconds = 30;
void Button5Click(Agent& agent); // GO: version gate, then the sign-in or the status panel

// The CON step while no server synchronisation is wired: it fails like an unreachable server.
void ConnectionUnavailable(Agent& agent);

} // namespace orvex::app
