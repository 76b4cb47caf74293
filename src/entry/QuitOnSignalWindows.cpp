#include "entry/QuitOnSignal.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <windows.h>

namespace orvex::entry {
namespace {

// Called on a thread of the console's own: the event loop is asked to end, as on Linux's signals.
BOOL WINAPI onConsoleControl(DWORD) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

void quitOnSignals() {
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

} // namespace orvex::entry
