#pragma once

#include "platform/Dialogs.h"
#include "ui/widgets/TrayIcon.h"

namespace orvex::ui::widgets {

// The Dialogs port on Qt Widgets: QMessageBox, the clipboard, the tray icon.
class QtDialogs final : public platform::Dialogs {
public:
    explicit QtDialogs(TrayIcon& tray) : tray_(tray) {}
    void showMessage(const QString& text) override;
    void setClipboardText(const QString& text) override;
    void loadTrayIcon(const QString& path) override;
    void reportError(const QString& message) override;

private:
    TrayIcon& tray_;
    bool errorBoxOpen_ = false;
};

} // namespace orvex::ui::widgets
