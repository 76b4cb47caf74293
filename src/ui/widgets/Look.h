#pragma once

#include "app/Colors.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace orvex::ui::widgets {

inline QColor toQColor(app::TColor color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The windows' type: a sans-serif face (Segoe UI where installed) at the given pixel height.
QFont windowFont(int pixelSize, bool bold = false);

// Fills the widget's background with a flat colour.
void setBackground(QWidget& widget, const QColor& color);
void setTextColor(QWidget& widget, const QColor& color);

// Sets a label's text only when it changed, so an unchanged model costs no relayout.
inline void setTextIfChanged(QLabel& label, const QString& text) {
    if (label.text() != text)
        label.setText(text);
}

} // namespace orvex::ui::widgets
