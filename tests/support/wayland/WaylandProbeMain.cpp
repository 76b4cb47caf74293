// wayland_desktop_probe: runs a Wayland desktop adapter and writes, one JSON object per line, each
// foreground it reports (with the name and caption the capture rules make of it) and each key-down its
// presence signal stands in for. Arguments:
//   RETRY_MS       the wlroots adapter on WAYLAND_DISPLAY, connecting again every RETRY_MS
//   --kwin SCRIPT  the KWin adapter with that script; first line: whether the script runs
//   gnome          the GNOME Shell adapter on the session bus; first line, and again on each change:
//                  whether the extension answers
//   choose         the adapter the agent would choose for this session and the warnings the choice logged:
//                  one line, then the end
// SIGTERM ends the event loop, so the adapter ends as in the agent (the KWin script unloaded).
#include "entry/DesktopChoice.h"
#include "entry/QuitOnSignal.h"
#include "platform/gnome/GnomeShellDesktop.h"
#include "platform/kwin/KWinDesktop.h"
#include "platform/wayland/WlrootsDesktop.h"
#include "tracking/CaptureRules.h"

#include <QCoreApplication>
#include <QJsonArray>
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

// Reports what `desktop` says until the program is ended.
int probe(QCoreApplication& application, platform::Desktop& desktop) {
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
    const auto keyDown = [] { writeLine({{"event", "keydown"}}); };
    writeLine({{"event", "hook"}, {"installed", desktop.installKeyDownHook(keyDown)}});
    report();
    return QCoreApplication::exec();
}

QJsonArray* warnings = nullptr;

// Keeps the warnings; prints every message as Qt would.
void keepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && warnings != nullptr)
        warnings->append(text);
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "choose") {
        QJsonArray logged;
        warnings = &logged;
        qInstallMessageHandler(keepWarnings);
        const entry::ChosenDesktop chosen = entry::BuildDesktop();
        writeLine({{"event", "choice"},
                   {"adapter", chosen.choice.adapterName},
                   {"notice", chosen.choice.notice},
                   {"warnings", logged}});
        return 0;
    }
    entry::quitOnSignals();
    if (mode == "--kwin" && argc > 2) {
        platform::kwin::KWinDesktop::Options options;
        options.scriptPath = QString::fromLocal8Bit(argv[2]);
        platform::kwin::KWinDesktop desktop(options);
        const bool started = desktop.start();
        writeLine({{"event", "script"}, {"running", started}, {"failure", desktop.failure()}});
        return probe(application, desktop);
    }
    if (mode == "gnome") {
        platform::gnome::GnomeShellDesktop desktop;
        writeLine({{"event", "extension"}, {"answers", desktop.extensionAnswers()}});
        const auto extensionChanged = [](bool answers) {
            writeLine({{"event", "extension"}, {"answers", answers}});
        };
        desktop.onExtensionChange(extensionChanged);
        return probe(application, desktop);
    }
    platform::wayland::WlrootsDesktop::Options options;
    if (!mode.isEmpty())
        options.reconnectInterval = std::chrono::milliseconds(mode.toInt());
    platform::wayland::WlrootsDesktop desktop(options);
    return probe(application, desktop);
}
