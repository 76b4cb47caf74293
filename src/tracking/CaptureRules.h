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
// Name + " - " + title, cut to 255 UTF-16 units; a cut never splits a surrogate pair.
QString ProgramCaption(const QString& name, const QString& trimmedTitle);
// The record for what the desktop says; empty when no window is in the foreground.
app::TCapturedProgram CapturedProgramOf(const platform::ForegroundFacts& facts);

} // namespace orvex::tracking
