/*
 * Lays out the sign-in panel at fixed pixel positions and fills it from the screen model. The
 * constructor places and styles the selector, the three fields, the button and the note. render
 * copies in texts, label colours, selector entries and field texts, touching a widget only where
 * its value differs. paintEvent draws the lock picture over the panel's own background.
 */
#include "ui/widgets/LoginPanel.h"

#include "ui/widgets/Look.h"

#include <QPainter>

namespace orvex::ui::widgets {
namespace {

// Labels end 6 pixels before their fields, at x 146, one text line high from their top.
void placeLabel(QLabel* label, int top) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, top, 146, 21);
}

void styleField(QLineEdit* edit, int top) {
    edit->setGeometry(152, top, 161, 29);
    edit->setFrame(true);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(4,4,4); color: white; "
                                       "border: 1px solid rgb(90,90,90); padding: 0 4px; }"));
}

} // namespace

LoginPanel::LoginPanel(QWidget* parent)
    : QWidget(parent), LabelLang(new QLabel(this)), ComboBox1(new QComboBox(this)),
      LabelCompany(new QLabel(this)), EditCompany(new QLineEdit(this)), LabelLogin(new QLabel(this)),
      EditLogin(new QLineEdit(this)), LabelOrvexKey(new QLabel(this)), EditOrvexKey(new QLineEdit(this)),
      LoginButton1(new QPushButton(this)), LabelLoginNote(new QLabel(this)) {
    setBackground(*this, QColor(4, 4, 4));
    setFont(windowFont(16));
    setTextColor(*this, Qt::white);
    // Each label's top sits 2 or 3 pixels below its field's top, which puts the 21-pixel label
    // near the middle of the 29-pixel field.
    placeLabel(LabelLang, 171);
    placeLabel(LabelCompany, 212);
    placeLabel(LabelLogin, 254);
    placeLabel(LabelOrvexKey, 296);
    ComboBox1->setGeometry(152, 168, 161, 29);
    ComboBox1->setCursor(Qt::PointingHandCursor);
    ComboBox1->setStyleSheet(
        QStringLiteral("QComboBox { background: rgb(29,29,29); color: white; "
                       "border: 1px solid rgb(90,90,90); padding-left: 4px; }"
                       "QComboBox QAbstractItemView { background: rgb(29,29,29); color: white; }"
                       "QComboBox QAbstractItemView::item { min-height: 23px; }"));
    styleField(EditCompany, 210);
    styleField(EditLogin, 252);
    styleField(EditOrvexKey, 294);
    // The personal key is a secret: masked while typed and never copied out of the field.
    EditOrvexKey->setEchoMode(QLineEdit::Password);
    // Turning off the context menu removes its Copy and Paste entries from the key field.
    EditOrvexKey->setContextMenuPolicy(Qt::NoContextMenu);
    LoginButton1->setGeometry(272, 376, 161, 37);
    LoginButton1->setFlat(true);
    // The button never takes keyboard focus, so tabbing stays among the selector and the three
    // fields.
    LoginButton1->setFocusPolicy(Qt::NoFocus);
    LoginButton1->setStyleSheet(QStringLiteral("QPushButton { background: rgb(29,29,29); color: white; "
                                               "border: 1px solid rgb(120,120,120); }"
                                               "QPushButton:hover { background: rgb(50,50,50); }"));
    // Between the fields and the button, over the panel's width.
    LabelLoginNote->setGeometry(8, 340, 448, 21);
    LabelLoginNote->setAlignment(Qt::AlignCenter);
    LabelLoginNote->setFont(windowFont(11));
    // The tab order follows the top-to-bottom layout: selector, company, login, key.
    setTabOrder(ComboBox1, EditCompany);
    setTabOrder(EditCompany, EditLogin);
    setTabOrder(EditLogin, EditOrvexKey);
}

void LoginPanel::render(const app::ScreenModel& screen) {
    setTextIfChanged(*LabelLang, screen.LabelLang);
    setTextIfChanged(*LabelCompany, screen.LabelCompany);
    setTextIfChanged(*LabelLogin, screen.LabelLogin);
    setTextIfChanged(*LabelOrvexKey, screen.LabelOrvexKey);
    setTextColor(*LabelCompany, toQColor(screen.LabelCompanyColor));
    setTextColor(*LabelLogin, toQColor(screen.LabelLoginColor));
    setTextColor(*LabelOrvexKey, toQColor(screen.LabelOrvexKeyColor));
    setTextIfChanged(*LabelLoginNote, screen.LabelLoginNote);
    if (LoginButton1->text() != screen.LoginButton1)
        LoginButton1->setText(screen.LoginButton1);
    // The entries are rebuilt only when the list differs from the last one rendered. Blocking
    // signals keeps clear and addItems from reporting index changes as if the user had picked an
    // entry.
    if (renderedItems_ != screen.ComboBox1Items) {
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(screen.ComboBox1Items);
        renderedItems_ = screen.ComboBox1Items;
    }
    if (ComboBox1->currentIndex() != screen.ComboBox1ItemIndex) {
        const QSignalBlocker blocker(ComboBox1);
        // Signals are blocked here too, so a selection that comes from the model is not sent back
        // as a user choice.
        ComboBox1->setCurrentIndex(screen.ComboBox1ItemIndex);
    }
    for (auto [edit, text] :
         {std::pair{EditCompany, &screen.EditCompany}, std::pair{EditLogin, &screen.EditLogin},
          std::pair{EditOrvexKey, &screen.EditOrvexKey}}) {
        // Rewriting an unchanged text would move the cursor to the end of the field while the user
        // types.
        if (edit->text() != *text)
            edit->setText(*text);
    }
}

// The lock picture above the fields.
void LoginPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 87-pixel box starts at x 189, so its centre at 232.5 is the middle of the 464-pixel
    // panel.
    const QRectF box(189, 45, 87, 87);
    painter.setPen(QPen(QColor(200, 200, 200), 7));
    painter.setBrush(Qt::NoBrush);
    // This is the shackle: the upper half of a 43 by 50 ellipse, with angles given in sixteenths
    // of a degree. The two short lines that follow are its legs, reaching down into the body.
    painter.drawArc(QRectF(box.left() + 22, box.top() + 6, 43, 50), 0, 180 * 16);
    painter.drawLine(QPointF(box.left() + 22, box.top() + 31), QPointF(box.left() + 22, box.top() + 42));
    painter.drawLine(QPointF(box.left() + 65, box.top() + 31), QPointF(box.left() + 65, box.top() + 42));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRoundedRect(QRectF(box.left() + 10, box.top() + 40, 67, 45), 6, 6);
    painter.setBrush(QColor(4, 4, 4));
    // A keyhole in the panel's own background colour, cut into the middle of the body.
    painter.drawEllipse(QPointF(box.center().x(), box.top() + 60), 6, 6);
}

} // namespace orvex::ui::widgets
