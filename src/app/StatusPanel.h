#pragma once

#include "app/Agent.h"

#include <QString>

namespace orvex::app {

// The status panel's shared operations and the display states that the server operations and the
// pause enter. The monitoring displays (Working, Inactive, Off-hours) belong to the master tick.

inline const QString kIconGrey = QStringLiteral("icons/ico_32_grey.ico");
inline const QString kIconGreyGreenDot = QStringLiteral("icons/ico_32_grey_greendot.ico");
inline const QString kIconGreyRedDot = QStringLiteral("icons/ico_32_grey_reddot.ico");
inline const QString kIconColor = QStringLiteral("icons/ico_32_color.ico");
inline const QString kIconColorGreenDot = QStringLiteral("icons/ico_32_color_greendot.ico");
inline const QString kIconColorRedDot = QStringLiteral("icons/ico_32_color_reddot.ico");
inline const QString kIconColorBlueDot = QStringLiteral("icons/ico_32_color_bluedot.ico");

// Empties the memo and puts the three memo lines in it.
void RebuildStatusMemo(Agent& agent);
// Loads the icon file into the tray icon and shows it at once. When the file cannot be loaded the icon
// shown stays as it was, and the failure is reported through the toolkit's error report, once for each
// file over the life of the program.
void SetTrayIconFile(Agent& agent, const QString& path);
// The desktop adapter's name and its notice (empty when it can record) at start and as they change while
// the agent runs; the tray icon (see SetTrayIconFile) and the monitoring line follow.
void ShowDesktopChoice(Agent& agent, const QString& adapterName, const QString& notice);
// The monitoring line (dot 1, its text and the memo's first line) as the monitoring state and the desktop
// adapter have it: while the adapter cannot record, red with the not-recording texts whatever the state
// (the notice above it says what to do); else the state's own (Working lime, Inactive orange, Off-hours
// silver). Nothing before the first monitoring tick. Under the pause display the line goes to the saved
// panel, which the end of the pause shows.
void ShowMonitoringLine(Agent& agent);
// One tick of the tray-icon blink.
void GulickovyTimerTimer(Agent& agent);
// Starts a blink; a running blink goes on with its count.
void StartBlink(Agent& agent);

// Server line (dot 2). A null notice leaves `LabelOznam` as it was.
void EnterSettingsReceivedDisplay(Agent& agent);
void EnterSettingsFailedDisplay(Agent& agent, const QString* notice);
void EnterRowUploadedDisplay(Agent& agent);
void EnterNothingToUploadDisplay(Agent& agent);
void EnterRowUnreadableDisplay(Agent& agent);
void EnterUploadFailedDisplay(Agent& agent, const QString* notice);

// Pause overlay.
void EnterPausedDisplay(Agent& agent);
void EnterResumedDisplay(Agent& agent);

} // namespace orvex::app
