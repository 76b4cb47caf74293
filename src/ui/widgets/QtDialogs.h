#pragma once

#include "platform/Dialogs.h"
#include "ui/widgets/TrayIcon.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <utility>

namespace orvex::ui::widgets {

// The Dialogs port on Qt Widgets: QMessageBox, the clipboard, the tray icon. Relative icon paths are
// read from `iconBase` (the working directory when empty). An error is reported in a box that stays
// open while the handlers go on.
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
    // The last error box, until it is deleted after it was closed.
    QPointer<QMessageBox> errorBox_;
};

} // namespace orvex::ui::widgets
