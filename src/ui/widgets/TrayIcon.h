#pragma once

#include "app/ScreenModel.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <array>

namespace orvex::ui::widgets {

// TrayIcon1 and its menu: Pause, Pause for (eight timed items), Resume, a separator, Open, Exit.
class TrayIcon final {
public:
    TrayIcon();
    void render(const app::ScreenModel& screen);
    // Loads an icon file and shows it at once; false when the file cannot be loaded.
    bool showIconFile(const QString& path);
    bool hostAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

    QSystemTrayIcon icon;
    QMenu TrayPopupMenu1;
    QAction* Pause2;
    QMenu* Pause1;
    std::array<QAction*, 8> TimedPauseItems{};
    QAction* Resume1;
    QAction* TrayShow1;
    QAction* TrayExit1;
};

} // namespace orvex::ui::widgets
