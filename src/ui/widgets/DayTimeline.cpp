/*
 * Draws one day as a single horizontal lane. setPicture stores a DayPicture and schedules a
 * repaint, and paintEvent turns its bars, hour ticks and now mark into pixels. The tooltip path
 * maps the pointer back to a bar through the same barRect geometry. Painting and hit-testing both
 * walk picture_.bars, so the bar found under the pointer is the one painted on top.
 */
#include "ui/widgets/DayTimeline.h"

#include "ui/widgets/Look.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace orvex::ui::widgets {
namespace {

constexpr int kMargin = 16;
constexpr int kLaneTop = 8;
constexpr int kLaneHeight = 36;

} // namespace

DayTimeline::DayTimeline(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFont(windowFont(11));
}

void DayTimeline::setPicture(const DayPicture& picture) {
    picture_ = picture;
    update();
}

// The lane keeps 16 pixels free on either side, so a 400-pixel widget gets a lane 368 wide
// starting at x 16.
QRect DayTimeline::lane() const {
    return {kMargin, kLaneTop, width() - 2 * kMargin, kLaneHeight};
}

QRect DayTimeline::barRect(const DayBar& bar) const {
    const QRect area = lane();
    // from and to are fractions of the lane's width: with a 368-pixel lane, 0.25 lands at 16 + 92
    // = 108.
    const int left = area.left() + int(std::lround(bar.from * area.width()));
    const int right = area.left() + int(std::lround(bar.to * area.width()));
    // A bar of a few seconds, or of none, still shows as a line one pixel wide.
    return {left, area.top(), std::max(1, right - left), area.height()};
}

std::optional<DayBar> DayTimeline::barAt(QPoint point) const {
    // Walking backwards finds the bar painted last, which covers any earlier bar at the same spot.
    for (auto bar = picture_.bars.rbegin(); bar != picture_.bars.rend(); ++bar) {
        // A narrow bar is easier to find with a pixel of slack on either side.
        if (barRect(*bar).adjusted(-1, 0, 1, 0).contains(point))
            return *bar;
    }
    return std::nullopt;
}

QString DayTimeline::describe(const DayBar& bar) const {
    const store::RecordedActivity& row = picture_.rows.at(bar.row);
    return QStringLiteral("%1\n%2\n%3 – %4 (%5)")
        .arg(row.program, row.title, clockText(row.wallStart), clockText(row.wallStart + lengthOf(row)),
             lengthText(lengthOf(row)));
}

void DayTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kDayBackground);
    const QRect area = lane();
    painter.fillRect(area, QColor(29, 29, 29));

    for (const DayBar& bar : picture_.bars)
        painter.fillRect(barRect(bar), programColour(picture_.rows.at(bar.row).program));

    // Hour ticks below the lane, labelled where there is room for the label.
    painter.setPen(QColor(150, 150, 150));
    const QFontMetrics metrics = fontMetrics();
    // Starting far to the left means the first hour is always labelled. A later label is drawn
    // only when its left edge clears the previous label's right edge by more than 4 pixels, so
    // crowded hours keep their tick but lose their text.
    int labelledUpTo = -1000;
    for (int hour : picture_.hours) {
        const double at = picture_.fractionOf(picture_.dayStart + std::int64_t(hour) * 3600);
        const int x = area.left() + int(std::lround(at * area.width()));
        painter.drawLine(x, area.bottom() + 1, x, area.bottom() + 5);
        const QString label = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
        const int labelWidth = metrics.horizontalAdvance(label);
        if (x - labelWidth / 2 > labelledUpTo + 4) {
            painter.drawText(x - labelWidth / 2, area.bottom() + 6 + metrics.ascent(), label);
            labelledUpTo = x + labelWidth / 2;
        }
    }

    if (picture_.now) {
        const int x = area.left() + int(std::lround(*picture_.now * area.width()));
        painter.setPen(QPen(QColor(255, 80, 80), 2));
        painter.drawLine(x, area.top() - 4, x, area.bottom() + 4);
    }
}

bool DayTimeline::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Passing the bar's rect lets the toolkit hide the tip once the pointer leaves that bar.
        // Returning true keeps the default tooltip handling out.
        if (const std::optional<DayBar> bar = barAt(help->pos()))
            QToolTip::showText(help->globalPos(), describe(*bar), this, barRect(*bar));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace orvex::ui::widgets
