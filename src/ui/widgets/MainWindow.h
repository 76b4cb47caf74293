#pragma once

#include "app/ScreenModel.h"
#include "ui/widgets/LoginPanel.h"
#include "ui/widgets/SplashPanel.h"
#include "ui/widgets/StatusPanelWidget.h"
#include "ui/widgets/ToplevelWindow.h"

#include <functional>

namespace orvex::ui::widgets {

// Form480: 464 x 441, no title-bar buttons, the three panels stacked back to front: sign-in, splash,
// status.
class MainWindow final : public ToplevelWindow {
public:
    MainWindow();
    void render(const app::ScreenModel& screen);

    LoginPanel* FrameLogin1;
    SplashPanel* FrameSplash1;
    StatusPanelWidget* FrameMonStatus1;

    std::function<void()> onActivated; // the window became the program's active window
    std::function<void()> onClose;     // the window manager asked to close it
    // The user minimised or restored the shown window through the window manager.
    std::function<void(bool minimized)> onMinimizedChanged;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int renderedBringToFront_ = 0;
};

} // namespace orvex::ui::widgets
