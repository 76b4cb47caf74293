/*
 * A white splash panel that paints a round mark with the product name under it, and shows a step
 * text and a 3-pixel-high bar near the bottom edge. The bar's width is the progress and comes from
 * the screen model. render copies the status text and moves the bar only when the model's width
 * differs from the current one.
 */
#include "ui/widgets/SplashPanel.h"

#include "ui/widgets/Look.h"

#include <QPainter>

namespace orvex::ui::widgets {

SplashPanel::SplashPanel(QWidget* parent)
    : QWidget(parent), LabelSplashStatus(new QLabel(this)), ShapeSplash(new QWidget(this)) {
    setBackground(*this, Qt::white);
    LabelSplashStatus->setFont(windowFont(11));
    setTextColor(*LabelSplashStatus, Qt::black);
    LabelSplashStatus->move(5, 421);
    LabelSplashStatus->resize(454, 15);
    setBackground(*ShapeSplash, QColor(4, 4, 4));
    // The bar starts 1 pixel wide at y 438; render places it at height() - 3, so it hugs the
    // bottom edge whatever the panel's height.
    ShapeSplash->setGeometry(0, 438, 1, 3);
}

void SplashPanel::render(const app::ScreenModel& screen) {
    setTextIfChanged(*LabelSplashStatus, screen.LabelSplashStatus);
    if (ShapeSplash->width() != screen.ShapeSplashWidth)
        ShapeSplash->setGeometry(0, height() - 3, screen.ShapeSplashWidth, 3);
}

// The splash picture: the product's name on a quiet mark.
void SplashPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark sits 30 pixels above the middle; the name's 30-pixel band starts 60 below that
    // centre, clear of the 46-pixel outer circle.
    const QPointF centre(width() / 2.0, height() / 2.0 - 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(4, 4, 4));
    painter.drawEllipse(centre, 46, 46);
    painter.setBrush(QColor(0, 200, 90));
    painter.drawEllipse(centre, 16, 16);
    painter.setPen(QColor(4, 4, 4));
    painter.setFont(windowFont(22, true));
    painter.drawText(QRectF(0, centre.y() + 60, width(), 30), Qt::AlignCenter,
                     QStringLiteral("Orvex Desktop App"));
}

} // namespace orvex::ui::widgets
