/*
 * Paints a round status dot in the model's colour on a transparent background, repainting only
 * when setColor receives a colour different from the current one.
 */
#include "ui/widgets/Dot.h"

#include "ui/widgets/Look.h"

#include <QPainter>

namespace orvex::ui::widgets {

Dot::Dot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void Dot::setColor(app::TColor color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(color_));
    painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
}

} // namespace orvex::ui::widgets
