#include "ui/widgets/QtDialogs.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <stdexcept>

namespace orvex::ui::widgets {

void QtDialogs::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Orvex Desktop App"), text, QMessageBox::Ok);
    box.exec();
}

void QtDialogs::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void QtDialogs::loadTrayIcon(const QString& path) {
    const QString file = iconBase_.isEmpty() ? path : QDir(iconBase_).filePath(path);
    if (!tray_.showIconFile(file))
        throw std::runtime_error("Cannot load the icon file " + file.toStdString());
}

// One error box at a time: an error that repeats every second must not pile up boxes.
void QtDialogs::reportError(const QString& message) {
    qWarning("Orvex Desktop App: %s", qPrintable(message));
    if (errorBoxOpen_)
        return;
    errorBoxOpen_ = true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvex Desktop App"), message, QMessageBox::Ok);
    box.exec();
    errorBoxOpen_ = false;
}

} // namespace orvex::ui::widgets
