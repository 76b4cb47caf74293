#pragma once

#include "app/Colors.h"

#include <QWidget>

namespace orvex::ui::widgets {

// A filled circle whose colour the model sets (the status dots).
class Dot final : public QWidget {
public:
    explicit Dot(QWidget* parent);
    void setColor(app::TColor color);
    app::TColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    app::TColor color_ = app::clBlack;
};

} // namespace orvex::ui::widgets
