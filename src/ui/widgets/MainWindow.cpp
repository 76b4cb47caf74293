/*
 * Stacks the three panels of the main window on top of each other at the full 464 by 441 size and
 * shows the ones the screen model picks. render also applies minimising and bring-to-front
 * requests, and window-manager events go out through the callbacks.
 */
#include "ui/widgets/MainWindow.h"

#include "ui/widgets/Look.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace orvex::ui::widgets {

MainWindow::MainWindow()
    : FrameLogin1(new LoginPanel(this)), FrameSplash1(new SplashPanel(this)),
      FrameMonStatus1(new StatusPanelWidget(this)) {
    setWindowTitle(QStringLiteral("Orvex Desktop App"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(464, 441);
    setBackground(*this, QColor(4, 4, 4));
    setFont(windowFont(16));
    for (QWidget* panel : {static_cast<QWidget*>(FrameLogin1), static_cast<QWidget*>(FrameSplash1),
                           static_cast<QWidget*>(FrameMonStatus1)})
        panel->setGeometry(0, 0, 464, 441);
    // Until the first render, only the splash panel shows.
    FrameLogin1->hide();
    FrameMonStatus1->hide();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->availableGeometry().center() - rect().center());
}

void MainWindow::render(const app::ScreenModel& screen) {
    FrameSplash1->render(screen);
    FrameLogin1->render(screen);
    FrameMonStatus1->render(screen);
    FrameLogin1->setVisible(screen.FrameLogin1Visible);
    FrameSplash1->setVisible(screen.FrameSplash1Visible);
    FrameMonStatus1->setVisible(screen.FrameMonStatus1Visible);
    showOrPutAway(screen.Form480Visible);
    if (screen.Form480Visible) {
        if (screen.Form480Minimized != isMinimized())
            setWindowState(screen.Form480Minimized ? (windowState() | Qt::WindowMinimized)
                                                   : (windowState() & ~Qt::WindowMinimized));
        // Each increment of the counter raises the window once. The counter is recorded even while
        // the window is hidden, so a request made then does not fire on the next show.
        if (renderedBringToFront_ != screen.Form480BringToFrontCount) {
            raise();
            activateWindow();
        }
    }
    renderedBringToFront_ = screen.Form480BringToFrontCount;
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && onActivated)
        onActivated();
    return handled;
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // State changes while the window is hidden are not reported.
    if (event->type() == QEvent::WindowStateChange && isVisible() && onMinimizedChanged)
        onMinimizedChanged(isMinimized());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close is refused here, and onClose decides what follows.
    event->ignore();
    if (onClose)
        onClose();
}

} // namespace orvex::ui::widgets
