#include "app/ErrorNote.h"
#include "entry/DesktopChoice.h"

namespace orvex::entry {

void LogDesktopChoice(const DesktopChoice& choice) {
    qCInfo(app::lcStartup, "Desktop adapter: %s; %s", qUtf8Printable(choice.adapterName),
           qUtf8Printable(choice.reason));
    if (!choice.notice.isEmpty())
        qCWarning(app::lcStartup, "%s", qUtf8Printable(choice.notice));
}

} // namespace orvex::entry
