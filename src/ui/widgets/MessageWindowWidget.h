#pragma once

#include "app/ScreenModel.h"
#include "ui/widgets/ToplevelWindow.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace orvex::ui::widgets {

// FormMessage: the time and text of a failed recording, with an OK button. Not modal.
class MessageWindowWidget final : public ToplevelWindow {
public:
    MessageWindowWidget();
    void render(const app::ScreenModel& screen);

    QPushButton* ButtonOK;
    QLabel* LabelTime;
    QLabel* LabelMessage;
    std::function<void()> onClose;
    std::function<void()> onActivated;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace orvex::ui::widgets
