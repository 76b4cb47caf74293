// wayland_desktop_probe: runs the wlroots desktop adapter on WAYLAND_DISPLAY and writes, one JSON object
// per line, each foreground it reports (with the name and caption the capture rules make of it) and
// each key-down its presence signal stands in for. Arguments: the retry interval in milliseconds.
#include "platform/wayland/WlrootsDesktop.h"
#include "tracking/CaptureRules.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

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
    platform::wayland::WlrootsDesktop::Options options;
    if (argc > 1)
        options.reconnectInterval = std::chrono::milliseconds(std::atoi(argv[1]));
    platform::wayland::WlrootsDesktop desktop(options);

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
