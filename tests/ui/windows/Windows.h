#pragma once

#include "support/TestAgent.h"
#include "ui/widgets/AgentHost.h"
#include "ui/widgets/DebugWindow.h"
#include "ui/widgets/MainWindow.h"
#include "ui/widgets/MessageWindowWidget.h"
#include "ui/widgets/TrayIcon.h"

#include <QColor>
#include <QString>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace orvex::ui::testing {

// The three windows and the tray of the agent over a test agent (fakes and a real data.orvex),
// connected by an AgentHost the way the entry connects them. The main window is shown and its first
// activation has run before a test starts.
class Windows {
public:
    explicit Windows(tools::DataFileOptions options = {});
    ~Windows();

    app::Agent& agent() { return *t.agent; }
    app::MonitorState& state() { return t.state(); }
    app::ScreenModel& screen() { return t.screen(); }

    // Runs a handler through the host (which renders afterwards) and lets queued events through.
    template <class Handler> void handle(Handler&& handler) {
        host.handle(std::forward<Handler>(handler));
        settle();
    }
    // Renders the model as it stands.
    void render() {
        host.render();
        settle();
    }
    // Delivers pending events (activation, layout, paint requests).
    static void settle();

    // The colour painted at a point of the main window's client area.
    QColor mainPixel(QPoint at);

    // Loads the English texts from the dictionary, as the LANG step does during start-up.
    void loadEnglish();

    orvex::testing::TestAgent t;
    widgets::MainWindow main;
    widgets::DebugWindow debug;
    widgets::MessageWindowWidget message;
    widgets::TrayIcon tray;
    widgets::AgentHost host;
};

} // namespace orvex::ui::testing
