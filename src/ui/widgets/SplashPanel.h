#pragma once

#include "app/ScreenModel.h"

#include <QLabel>
#include <QWidget>

namespace orvex::ui::widgets {

// FrameSplash1: the picture, the step text and the progress bar.
class SplashPanel final : public QWidget {
public:
    explicit SplashPanel(QWidget* parent);
    void render(const app::ScreenModel& screen);

    QLabel* LabelSplashStatus;
    QWidget* ShapeSplash;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvex::ui::widgets
