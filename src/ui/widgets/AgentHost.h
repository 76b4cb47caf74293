#pragma once

#include "app/Agent.h"
#include "ui/widgets/DebugWindow.h"
#include "ui/widgets/MainWindow.h"
#include "ui/widgets/MessageWindowWidget.h"
#include "ui/widgets/TrayIcon.h"
#include "ui/widgets/YourDayWindow.h"

#include <QObject>
#include <chrono>
#include <optional>

namespace orvex::ui::widgets {

// The handlers the timers run.
struct TimerHandlers {
    app::Handler TimerSplashTimer = nullptr;
    app::Handler FocusCheckTimerTimer = nullptr;
    app::Handler SekundovyTimerTimer = nullptr;
    app::Handler GulickovyTimerTimer = nullptr;
    app::Handler ConRetryTimerTimer = nullptr;
    app::Handler CredRetryTimerTimer = nullptr;
};

// Connects the windows to the agent: user events and timer ticks run handlers, whatever a handler
// lets through is reported the way the toolkit reports errors, and after every handler the windows
// and the tray are rendered from the screen model.
class AgentHost final {
public:
    AgentHost(app::Agent& agent, TimerHandlers timerHandlers, MainWindow& main, DebugWindow& debug,
              MessageWindowWidget& message, TrayIcon& tray);

    // Runs one handler, then renders. Safe to nest (a modal box inside a handler lets others run).
    template <class Handler> void handle(Handler&& handler) {
        try {
            handler(agent_);
        } catch (const std::exception& error) {
            report(QString::fromUtf8(error.what()));
        } catch (...) {
            report(QStringLiteral("Unknown error"));
        }
        render();
    }

    // Shows the main window the first time and runs its activation step, which starts the start-up
    // chain. The window manager may not hand the focus to a new window (focus-stealing prevention, no
    // window manager at all), so the first activation does not wait for the focus.
    void showMainWindow();
    void onTimer(app::Handler handler);
    void render();
    const TimerHandlers& timerHandlers() const { return timerHandlers_; }
    YourDayWindow& yourDay() { return yourDay_; }

private:
    enum class OwnWindow { None, Main, Debug, Message };
    void connectMainWindow();
    void connectTray();
    void report(const QString& message);
    void mainWindowActivated();
    bool trayHostAvailable();

    app::Agent& agent_;
    TimerHandlers timerHandlers_;
    MainWindow& main_;
    DebugWindow& debug_;
    MessageWindowWidget& message_;
    TrayIcon& tray_;
    YourDayWindow yourDay_;
    OwnWindow lastActive_ = OwnWindow::None;
    // The model as last rendered.
    std::optional<app::ScreenModel> rendered_;
    bool trayHostAvailable_ = false;
    std::optional<std::chrono::steady_clock::time_point> trayHostCheckedAt_;
    bool quitting_ = false;
};

} // namespace orvex::ui::widgets
