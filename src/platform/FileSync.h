#pragma once

#include <QFileDevice>
#include <QString>

namespace orvex::platform {

// Writes what the system still holds of an open file through to the disk, so that a power cut after it
// returns loses none of it. Returns the system's reason when it could not, an empty text when it did.
// Implemented by the system's adapter library (platform_native).
QString syncToDisk(QFileDevice& file);

// Puts the finished, closed file `draft` in place as `target`, never over a file already there, and
// through to the disk. Returns an empty text when `target` is there afterwards (put there now, or by
// another process first), else the system's reason. `draft` may be left behind: the caller removes it.
QString placeNewFile(const QString& draft, const QString& target);

} // namespace orvex::platform
