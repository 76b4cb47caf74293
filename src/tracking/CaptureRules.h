#pragma once

#include "app/CapturedProgram.h"
#include "platform/Desktop.h"

#include <QString>

namespace orvex::tracking {

inline constexpr int kMaxCaptionLength = 255; // UTF-16 units

// The executable's file name: what follows the last "/", without a trailing ".exe" (any case) and
// without the " (deleted)" mark the kernel adds to a replaced executable. Other dots stay.
QString ProgramName(const QString& executablePath);
// The title up to its first NUL, without trailing characters whose code is 32 or less.
QString TrimmedTitle(const QString& title);
// Cut to 255 UTF-16 units; a cut never splits a surrogate pair.
QString CutToCaptionLength(QString text);
// Name + " - " + title, cut to 255 UTF-16 units.
QString ProgramCaption(const QString& name, const QString& trimmedTitle);
// The program's name where the desktop gives an app id and no process: the app id as the program set
// it, trimmed like a title and cut like a caption (a client may send any text).
QString ProgramNameOfAppId(const QString& appId);
// The record for what the desktop says; empty when no window is in the foreground. The name comes from
// the executable, or from the app id when no executable is known.
app::TCapturedProgram CapturedProgramOf(const platform::ForegroundFacts& facts);

} // namespace orvex::tracking
