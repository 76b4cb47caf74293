// wayland_desktop_probe: runs a Wayland desktop adapter on WAYLAND_DISPLAY and writes, one JSON object per
// line, each foreground it reports (with the name and caption the capture rules make of it) and each
// key-down its presence signal stands in for. Arguments: the wlroots adapter's retry interval in
// milliseconds, or "--kwin SCRIPT" for the KWin adapter with that script (it first writes whether the
// script runs).
#include "entry/QuitOnSignal.h"
#include "platform/kwin/KWinDesktop.h"
#include "platform/wayland/WlrootsDesktop.h"
#include "tracking/CaptureRules.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace orvex;

namespace {

void writeLine(const QJsonObject& line) {
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::unique_ptr<platform::Desktop> adapter;
    if (argc > 2 && std::strcmp(argv[1], "--kwin") == 0) {
        platform::kwin::KWinDesktop::Options options;
        options.scriptPath = QString::fromLocal8Bit(argv[2]);
        auto kwin = std::make_unique<platform::kwin::KWinDesktop>(options);
        const bool started = kwin->start();
        writeLine({{"event", "script"}, {"running", started}, {"failure", kwin->failure()}});
        adapter = std::move(kwin);
    } else {
        platform::wayland::WlrootsDesktop::Options options;
        if (argc > 1)
            options.reconnectInterval = std::chrono::milliseconds(std::atoi(argv[1]));
        adapter = std::make_unique<platform::wayland::WlrootsDesktop>(options);
    }
    platform::Desktop& desktop = *adapter;
    // SIGTERM ends the event loop, so the adapter ends as in the agent (the KWin script unloaded).
    entry::quitOnSignals();

    std::optional<platform::ForegroundFacts> reported;
    auto report = [&] {
        const platform::ForegroundFacts facts = desktop.foreground();
        if (reported == facts)
            return;
        reported = facts;
        const app::TCapturedProgram program = tracking::CapturedProgramOf(facts);
        writeLine({{"event", "foreground"},
                   {"hasWindow", facts.hasWindow},
                   {"title", facts.title},
                   {"appId", facts.appId},
                   {"executable", facts.executablePath},
                   {"name", program.Name},
                   {"caption", program.Caption},
                   {"unchanged", desktop.foregroundUnchanged()}});
    };
    // Read after the event that reported the change has been handled whole, as the agent's sampler does.
    desktop.onForegroundChange([&] { QTimer::singleShot(0, &application, report); });
    writeLine({{"event", "hook"}, {"installed", desktop.installKeyDownHook([] {
                                       writeLine({{"event", "keydown"}});
                                   })}});
    report();
    return QCoreApplication::exec();
}
