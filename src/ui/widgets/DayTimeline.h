#pragma once

#include "ui/DayPicture.h"

#include <QWidget>
#include <optional>

namespace orvex::ui::widgets {

// One lane across the day's axis: a bar per recorded activity in its program's colour, empty where
// nothing was recorded, a tick and a label at every whole hour, a mark at "now". Hovering a bar shows
// its program, title, start, stop and length.
class DayTimeline final : public QWidget {
public:
    explicit DayTimeline(QWidget* parent);
    void setPicture(const DayPicture& picture);

    // The bar under a point of the widget (the last drawn where bars overlap), if any.
    std::optional<DayBar> barAt(QPoint point) const;
    // Where a bar stands in the widget.
    QRect barRect(const DayBar& bar) const;
    QString describe(const DayBar& bar) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect lane() const;

    DayPicture picture_;
};

} // namespace orvex::ui::widgets
