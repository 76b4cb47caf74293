#pragma once

#include <QFileDevice>
#include <QString>

namespace orvex::platform {

// Writes what the system still holds of an open file through to the disk, so that a power cut after it
// returns loses none of it. Returns the system's reason when it could not, an empty text when it did.
// Implemented by the system's adapter library (platform_native).
QString syncToDisk(QFileDevice& file);

} // namespace orvex::platform
