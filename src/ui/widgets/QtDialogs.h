#pragma once

#include "platform/Dialogs.h"
#include "ui/widgets/TrayIcon.h"

#include <QString>
#include <utility>

namespace orvex::ui::widgets {

// The Dialogs port on Qt Widgets: QMessageBox, the clipboard, the tray icon. Relative icon paths are
// read from `iconBase` (the working directory when empty).
class QtDialogs final : public platform::Dialogs {
public:
    explicit QtDialogs(TrayIcon& tray, QString iconBase = {}) : tray_(tray), iconBase_(std::move(iconBase)) {}
    void showMessage(const QString& text) override;
    void setClipboardText(const QString& text) override;
    void loadTrayIcon(const QString& path) override;
    void reportError(const QString& message) override;

private:
    TrayIcon& tray_;
    QString iconBase_;
    bool errorBoxOpen_ = false;
};

} // namespace orvex::ui::widgets
