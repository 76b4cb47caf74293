#pragma once

#include "app/ScreenModel.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <array>
#include <map>

namespace orvex::ui::widgets {

// TrayIcon1 and its menu: Pause, Pause for (eight timed items), Resume, a separator, Open, Your day,
// Exit.
class TrayIcon final {
public:
    TrayIcon();
    void render(const app::ScreenModel& screen);
    // Loads an icon file and shows it at once; false when the file cannot be loaded. A file loaded
    // once is decoded again only after the program starts anew: the blink swaps between a few files.
    bool showIconFile(const QString& path);
    bool hostAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

    QSystemTrayIcon icon;
    QMenu TrayPopupMenu1;
    QAction* Pause2;
    QMenu* Pause1;
    std::array<QAction*, 8> TimedPauseItems{};
    QAction* Resume1;
    QAction* TrayShow1;
    QAction* TrayYourDay;
    QAction* TrayExit1;

private:
    std::map<QString, QIcon> loaded_;
};

} // namespace orvex::ui::widgets
