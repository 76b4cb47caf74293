/*
 * The dark status panel: a heading with a link beside it, two coloured dots each with a line of
 * text, a read-only memo, sign-out and hide buttons, two small diagnostic buttons, and two notices
 * hidden until needed. The constructor places every child at fixed pixel positions. render then
 * copies the screen model's texts, colours and visibility flags onto them, and rewrites button
 * texts and the memo only when they differ. StatusMemo passes every key press to onKeyDown before
 * the editor handles it.
 */
#include "ui/widgets/StatusPanelWidget.h"

#include "ui/widgets/Look.h"

#include <QKeyEvent>
#include <QPainter>

namespace orvex::ui::widgets {
namespace {

// One style shared by all four flat buttons: a dark fill, a grey border, and a lighter fill on
// hover.
const QString kFlatButton = QStringLiteral("QPushButton { background: rgb(29,29,29); color: white; "
                                           "border: 1px solid rgb(120,120,120); }"
                                           "QPushButton:hover { background: rgb(50,50,50); }");

// Builds a child button that is already placed, flat and styled. The sign-out and hide buttons get
// empty text here, which render fills from the model.
QPushButton* flatButton(QWidget* parent, const QRect& geometry, const QString& text, int fontPixels) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setFlat(true);
    button->setFont(windowFont(fontPixels));
    button->setStyleSheet(kFlatButton);
    return button;
}

} // namespace

StatusMemo::StatusMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void StatusMemo::keyPressEvent(QKeyEvent* event) {
    // The callback runs before the base class and for every key, including keys the read-only
    // editor does nothing with. The key still reaches QPlainTextEdit afterwards for copying and
    // navigation.
    if (onKeyDown)
        onKeyDown();
    QPlainTextEdit::keyPressEvent(event);
}

// The diagnostic buttons fill the gap between sign-out (x 29..190) and hide (x 274..435), one
// above the other at y 360 and y 388.
StatusPanelWidget::StatusPanelWidget(QWidget* parent)
    : QWidget(parent), LabelMonitoringNadpis(new QLabel(this)),
      ButtonOdhlasit(flatButton(this, {29, 368, 161, 37}, {}, 16)),
      ButtonSkryt(flatButton(this, {274, 368, 161, 37}, {}, 16)), LabelStatus(new QLabel(this)),
      Gulicka(new Dot(this)), CustomtextMemo1(new StatusMemo(this)),
      ButtonDebug(flatButton(this, {202, 360, 63, 25}, QStringLiteral("DEBUG"), 11)), Gulicka2(new Dot(this)),
      LabelOznam(new QLabel(this)),
      ButtonInfo(flatButton(this, {202, 388, 63, 22}, QStringLiteral("COPY"), 11)),
      LabelNoTray(new QLabel(this)), LabelDesktopNotice(new QLabel(this)),
      YourDayLink(new QPushButton(this)) {
    setBackground(*this, QColor(4, 4, 4));
    setFont(windowFont(16));
    setTextColor(*this, Qt::white);
    LabelMonitoringNadpis->setFont(windowFont(16, true));
    LabelMonitoringNadpis->setGeometry(29, 32, 200, 21);
    LabelStatus->setGeometry(56, 80, 379, 33);
    LabelStatus->setWordWrap(true);
    LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Gulicka->setGeometry(29, 83, 17, 17);
    Gulicka2->setGeometry(29, 107, 17, 17);
    LabelOznam->setGeometry(56, 104, 379, 48);
    LabelOznam->setWordWrap(true);
    LabelOznam->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CustomtextMemo1->setGeometry(29, 152, 395, 185);
    CustomtextMemo1->setReadOnly(true);
    CustomtextMemo1->setFrameShape(QFrame::NoFrame);
    CustomtextMemo1->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
    CustomtextMemo1->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: rgb(29,29,29); color: white; }"));
    // Both diagnostic buttons and both notices start hidden; render's flags and texts decide
    // whether they appear.
    ButtonDebug->hide();
    ButtonInfo->hide();
    LabelNoTray->setGeometry(29, 340, 406, 20);
    LabelNoTray->setFont(windowFont(11));
    // The no-tray text is fixed here; render only toggles whether it is visible.
    LabelNoTray->setText(QStringLiteral("No notification area found: this window stays available."));
    LabelNoTray->hide();
    // Two lines between the heading and the first dot: the GNOME notice carries a whole command.
    LabelDesktopNotice->setGeometry(29, 54, 406, 26);
    LabelDesktopNotice->setWordWrap(true);
    LabelDesktopNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelDesktopNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelDesktopNotice->setFont(windowFont(11));
    setTextColor(*LabelDesktopNotice, QColor(255, 200, 0));
    LabelDesktopNotice->hide();
    // A link in the heading's line, right-aligned where nothing else stands.
    YourDayLink->setGeometry(245, 32, 190, 21);
    YourDayLink->setFlat(true);
    YourDayLink->setCursor(Qt::PointingHandCursor);
    YourDayLink->setFont(windowFont(13));
    // The box ends at x 435, the same right edge as the status lines (56 + 379), so right-aligned
    // link text lines up with the text below it whatever its length.
    YourDayLink->setStyleSheet(QStringLiteral("QPushButton { color: rgb(120,190,255); border: none; "
                                              "text-align: right; text-decoration: underline; }"
                                              "QPushButton:hover { color: white; }"));
}

void StatusPanelWidget::render(const app::ScreenModel& screen) {
    setTextIfChanged(*LabelMonitoringNadpis, screen.LabelMonitoringNadpis);
    // Button texts are set only when they differ, so a render with an unchanged model leaves them
    // untouched.
    if (ButtonOdhlasit->text() != screen.ButtonOdhlasit)
        ButtonOdhlasit->setText(screen.ButtonOdhlasit);
    if (ButtonSkryt->text() != screen.ButtonSkryt)
        ButtonSkryt->setText(screen.ButtonSkryt);
    setTextIfChanged(*LabelStatus, screen.LabelStatus);
    setTextIfChanged(*LabelOznam, screen.LabelOznam);
    Gulicka->setColor(screen.Gulicka);
    Gulicka2->setColor(screen.Gulicka2);
    // The memo is compared with the list of lines last rendered, not read back from the editor.
    // setPlainText replaces the whole document and its cursor, so it runs only when a line
    // changed; the lines {"a", "b"} become "a\nb".
    if (renderedMemo_ != screen.CustomtextMemo1) {
        CustomtextMemo1->setPlainText(screen.CustomtextMemo1.join(QLatin1Char('\n')));
        renderedMemo_ = screen.CustomtextMemo1;
    }
    CustomtextMemo1->setVisible(screen.CustomtextMemo1Visible);
    ButtonDebug->setVisible(screen.ButtonDebugVisible);
    ButtonInfo->setVisible(screen.ButtonInfoVisible);
    LabelNoTray->setVisible(screen.NoTrayHostNoticeShown);
    setTextIfChanged(*LabelDesktopNotice, screen.DesktopNotice);
    // The desktop notice has no flag of its own: an empty text hides it, and any text shows it.
    LabelDesktopNotice->setVisible(!screen.DesktopNotice.isEmpty());
    if (YourDayLink->text() != screen.YourDayLink)
        YourDayLink->setText(screen.YourDayLink);
}

// The panel's background picture: a faint band behind the heading.
void StatusPanelWidget::paintEvent(QPaintEvent* event) {
    // The band covers the top 64 pixels behind the heading at y 32..53. It fades from rgb 20 on
    // the left to the panel's rgb 4 on the right, and child widgets paint over it.
    QWidget::paintEvent(event);
    QPainter painter(this);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(20, 20, 20));
    band.setColorAt(1, QColor(4, 4, 4));
    painter.fillRect(QRect(0, 0, width(), 64), band);
}

} // namespace orvex::ui::widgets
