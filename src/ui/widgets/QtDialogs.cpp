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

// The box is left open and the handler goes on at once: waiting for OK inside a timer's handler would
// stop that timer until then (Qt does not fire a timer again inside its own handler), and the master
// tick that met a broken icon file would stop monitoring. One error box at a time: an error that
// repeats every second must not pile up boxes.
void QtDialogs::reportError(const QString& message) {
    qWarning("Orvex Desktop App: %s", qPrintable(message));
    if (errorBox_ && errorBox_->isVisible())
        return;
    errorBox_ =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("Orvex Desktop App"), message, QMessageBox::Ok);
    errorBox_->setAttribute(Qt::WA_DeleteOnClose);
    errorBox_->show();
}

} // namespace orvex::ui::widgets
