#include "entry/CommandLine.h"

#include "app/startup/StartupChain.h"

#include <string_view>

namespace orvex::entry {
namespace {

static_assert(ORVEX_VERSION_NUMBER == app::kThisAppVersion,
              "the project version in CMakeLists.txt and kThisAppVersion name the same release");

constexpr int kUsage = 2;

constexpr std::string_view kHelp =
    R"(Usage: orvex-desktop-app [--version | --help]

Orvex Desktop App: during the working hours the company's CRM server sets, notes which program and
window hold the foreground and whether someone is at the keyboard or mouse, records that time as
activities and uploads them to the server. It lives in the tray.

Where it works:
  Started in a folder that holds data.orvex, it works there. Otherwise it works in
  $XDG_DATA_HOME/orvex-desktop-app/ (~/.local/share/orvex-desktop-app/), and on the first start makes
  the data.orvex there from the administrator's template /etc/orvex-desktop-app/data.orvex (see
  orvex-datafile --template), or else from the template installed with the program. The tray icons are
  read from icons/ beside data.orvex, else from the installed ones.

Options:
  --version   Prints the release and the version number the server's minimum version is compared with.
  --help      Prints this text.
Qt's own options (-platform, -display, ...) are passed on to Qt.
)";

} // namespace

std::string versionText() {
    return ORVEX_VERSION_TEXT " (" + std::to_string(app::kThisAppVersion) + ")";
}

CommandLineOutcome readCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                   std::ostream& err) {
    for (const char* given : arguments) {
        const std::string_view argument(given);
        if (argument == "--version") {
            out << "orvex-desktop-app " << versionText() << '\n';
            return {.start = false, .exitCode = 0};
        }
        if (argument == "--help" || argument == "-h") {
            out << kHelp;
            return {.start = false, .exitCode = 0};
        }
        if (argument.starts_with("--")) {
            err << "orvex-desktop-app: unknown option " << argument << " (see --help)\n";
            return {.start = false, .exitCode = kUsage};
        }
    }
    return {};
}

} // namespace orvex::entry
