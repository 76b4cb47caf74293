#pragma once

#include <QString>

namespace orvex::platform {

// The few things of the windowing toolkit that handlers use directly rather than through the screen
// model: the modal message box, the clipboard, the tray icon picture and the default error report.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal box with the text and an OK button; returns when the user has closed it. Timers keep
    // firing meanwhile.
    virtual void showMessage(const QString& text) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // Loads the icon file and makes it the shown tray icon at once. Throws std::runtime_error when the
    // file cannot be loaded; the shown icon then stays as it was.
    virtual void loadTrayIcon(const QString& path) = 0;
    // What the toolkit does with an error that a handler let through: it shows the error and returns
    // at once, so that the handler (and its timer) go on.
    virtual void reportError(const QString& message) = 0;
};

} // namespace orvex::platform
