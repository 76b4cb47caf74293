/*
 * A fixed-size, non-modal window showing a time line and a message above an OK button, centred on
 * the primary screen when it is made. render copies both texts from the screen model and shows or
 * puts the window away by FormMessageVisible through showOrPutAway. A close from the title bar
 * never hides the window by itself: the close is ignored and onClose is called, so visibility
 * stays driven by the model. Activation of the window is reported through onActivated.
 */
#include "ui/widgets/MessageWindowWidget.h"

#include "ui/widgets/Look.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace orvex::ui::widgets {

MessageWindowWidget::MessageWindowWidget()
    : ButtonOK(new QPushButton(QStringLiteral("OK"), this)), LabelTime(new QLabel(this)),
      LabelMessage(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Orvex Desktop App"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The message comes up while the user works elsewhere: it must not take the keyboard, or the next
    // space or Enter typed into the user's document would press OK unseen.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(624, 150);
    setFont(windowFont(16));
    ButtonOK->setGeometry(280, 95, 75, 33);
    ButtonOK->setDefault(true);
    LabelTime->setGeometry(24, 16, 577, 21);
    LabelTime->setFocusPolicy(Qt::NoFocus);
    LabelMessage->setGeometry(24, 43, 577, 46);
    LabelMessage->setWordWrap(true);
    LabelMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // rect() already has the fixed 624×150 size here, so the window's centre lands on the centre
    // of the screen's available area; with no primary screen the window keeps its default
    // position.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->availableGeometry().center() - rect().center());
}

void MessageWindowWidget::render(const app::ScreenModel& screen) {
    setTextIfChanged(*LabelTime, screen.LabelTime);
    setTextIfChanged(*LabelMessage, screen.LabelMessage);
    showOrPutAway(screen.FormMessageVisible);
}

void MessageWindowWidget::closeEvent(QCloseEvent* event) {
    // Ignoring the close keeps the window up; onClose decides, through the model and the next
    // render, whether it goes away.
    event->ignore();
    if (onClose)
        onClose();
}

bool MessageWindowWidget::event(QEvent* event) {
    // The base handler runs first, so the activation is processed before onActivated is told, and
    // its result is returned unchanged.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && onActivated)
        onActivated();
    return handled;
}

} // namespace orvex::ui::widgets
