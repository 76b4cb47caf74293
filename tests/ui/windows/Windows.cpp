#include "Windows.h"

#include "app/startup/StartupChain.h"
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTest>

namespace orvex::ui::testing {
namespace {

widgets::TimerHandlers timerHandlers() {
    widgets::TimerHandlers handlers;
    handlers.TimerSplashTimer = app::TimerSplashTimer;
    return handlers;
}

} // namespace

Windows::Windows(tools::DataFileOptions options)
    : t(std::move(options)), host(*t.agent, timerHandlers(), main, debug, message, tray) {
    host.showMainWindow();
    (void)QTest::qWaitForWindowActive(&main, 2000);
    settle();
}

Windows::~Windows() {
    main.hide();
    debug.hide();
    message.hide();
    tray.icon.hide();
}

void Windows::settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QColor Windows::mainPixel(QPoint at) {
    return main.grab().toImage().pixelColor(at);
}

void Windows::loadEnglish() {
    handle([](app::Agent& a) {
        a.state.settings.user_jazyk = QStringLiteral("English");
        a.state.startup.changedFrom = app::words::FrameSplash;
        ui::Button4Click(a);
    });
}

} // namespace orvex::ui::testing
