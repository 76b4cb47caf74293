/*
 * Shared helpers that give the windows one type face and flat palette colours.
 */
#include "ui/widgets/Look.h"

#include <QPalette>

namespace orvex::ui::widgets {

QFont windowFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Segoe UI"));
    font.setStyleHint(QFont::SansSerif);
    // The family list is tried in order, so systems without Segoe UI fall back to DejaVu Sans and
    // then to any sans-serif face.
    font.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setBackground(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget.setPalette(palette);
    // Without auto-fill, the palette's Window colour would not be painted behind the widget.
    widget.setAutoFillBackground(true);
}

void setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    // A palette that already matches returns early, sparing a palette change on every render.
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

} // namespace orvex::ui::widgets
