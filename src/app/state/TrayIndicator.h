#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace orvex::app {

// The status memo's three lines and the tray icon's state; written by the status panel's operations.
struct TrayIndicator {
    QString memo1_line1;
    QString memo1_line2;
    QString memo1_line3;
    bool RedDot = false;
    bool IconToGreen = false;
    std::int32_t swappedIcon = 0;
    QString DefaultIconPath;
    QString GreenIconPath;
    QString RedIconPath;
    // Icon files that could not be loaded and were reported (each once).
    QStringList reportedIconFiles;
    // The icon file the displays asked for last; shown once no desktop problem covers it.
    QString requestedTrayIconFile;
};

} // namespace orvex::app
