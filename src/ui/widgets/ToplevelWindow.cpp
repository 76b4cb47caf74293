#include "ui/widgets/ToplevelWindow.h"

#include <QMetaObject>

namespace orvex::ui::widgets {

void ToplevelWindow::showOrPutAway(bool shown) {
    if (shown) {
        if (isHidden())
            show();
        return;
    }
    if (isVisible())
        hide();
    // A window never shown, or released already, holds no native window. The release waits for the
    // event loop: the window may be delivering the very click that put it away.
    if (!testAttribute(Qt::WA_WState_Created) || releaseAsked_)
        return;
    releaseAsked_ = true;
    QMetaObject::invokeMethod(this, &ToplevelWindow::releaseWhileHidden, Qt::QueuedConnection);
}

void ToplevelWindow::releaseWhileHidden() {
    releaseAsked_ = false;
    if (!isHidden() || !testAttribute(Qt::WA_WState_Created))
        return;
    // Where the frame stands, as for a window not yet shown, so that a new native window goes there.
    const QPoint framePosition = pos();
    destroy();
    move(framePosition);
}

} // namespace orvex::ui::widgets
