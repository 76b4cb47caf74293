#pragma once

#include "app/Agent.h"

namespace orvex::tracking {

// The monitoring line of the status panel (dot 1), as the master tick enters it; while the desktop
// adapter cannot record, the line says so in place of the state's own (app::ShowMonitoringLine). The
// tray icon is left to the tick, which changes it only when working hours begin or end.

// Inside working hours, the user active: "run_normal", lime. The records stay.
void EnterWorkingDisplay(app::Agent& agent);
// Inside working hours, the user idle: "run_inactive", orange; the records and their labels emptied.
void EnterInactiveDisplay(app::Agent& agent);
// Outside working hours: "out_of_workhours", silver; the records, their labels and the input labels
// emptied.
void EnterOffHoursDisplay(app::Agent& agent);

} // namespace orvex::tracking
