// Opening the user's view of a day that holds 2 000 rows, in a data file that holds 60 days of them
// (120 000 rows), and drawing it: from the click on "Your day" to the whole window painted, on the
// offscreen platform (QT_QPA_PLATFORM=xcb on a display for the real thing). Target: under 50 ms to the
// first paint. Prints the median and the slowest of 25 openings, and the cost of one look of the live
// timer when nothing changed.
#include "../../tests/ui/windows/Windows.h"
#include "store/Query.h"
#include "ui/YourDay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvex;

namespace {

constexpr std::int64_t kDay = 1797206400; // 2026-12-14 00:00
constexpr int kRowsPerDay = 2000;
constexpr int kDays = 60;

void fill(store::Database& db) {
    store::execute(db, "BEGIN");
    const char* programs[] = {
        "firefox", "soffice.bin", "thunderbird",           "code", "evince", "slack", "nautilus", "gimp",
        "zoom",    "keepassxc",   "gnome-terminal-server", "calc"};
    for (int d = kDays - 1; d >= 0; --d) {
        const std::int64_t day = kDay - std::int64_t(d) * 86400;
        for (int n = 0; n < kRowsPerDay; ++n) {
            // 2 000 activities of 14 s on average between 08:00 and 16:00.
            const std::int64_t start = day + 8 * 3600 + std::int64_t(n) * 14;
            const char* program = programs[(n * 7 + d) % 12];
            store::execute(db,
                           "INSERT INTO activities (typ, start, stop, unix_start, unix_stop, sent, nazov, "
                           "app_name, rest_c) VALUES (1, '', '', ?1, ?2, ?3, ?4, ?5, 'DEMO|demo|')",
                           {QString::number(start), QString::number(start + 12),
                            d > 0 || n < 1900 ? QStringLiteral("sent") : QString(),
                            QStringLiteral("%1 - Document %2 of the day").arg(QLatin1String(program)).arg(n),
                            QString::fromLatin1(program)});
        }
    }
    store::execute(db, "COMMIT");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect=false"));
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    ui::testing::Windows w;
    w.t.clock.set(2026, 12, 14, 16, 30, 0);
    w.loadEnglish();
    w.state().settings.prac_cas_od = 8 * 3600;
    w.state().settings.prac_cas_do = 17 * 3600;
    fill(*w.t.db);
    ui::widgets::YourDayWindow& window = w.host.yourDay();

    std::vector<double> openings;
    for (int run = 0; run < 25; ++run) {
        QElapsedTimer timer;
        timer.start();
        w.host.handle(ui::OpenYourDay);
        const QPixmap painted = window.grab();
        openings.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (window.view().picture().rows.size() != std::size_t(kRowsPerDay) || painted.isNull()) {
            std::fprintf(stderr, "the day shows %zu rows\n", window.view().picture().rows.size());
            return 1;
        }
        w.host.handle(ui::CloseYourDay);
        ui::testing::Windows::settle();
    }
    std::sort(openings.begin(), openings.end());

    w.host.handle(ui::OpenYourDay);
    QElapsedTimer look;
    look.start();
    constexpr int kLooks = 200;
    for (int n = 0; n < kLooks; ++n)
        window.refresh();
    const double lookMs = double(look.nsecsElapsed()) / 1e6 / kLooks;

    std::printf("your day, %d rows on the day, %d in the file (%s platform)\n", kRowsPerDay,
                kRowsPerDay * kDays, qPrintable(QGuiApplication::platformName()));
    std::printf("  open and paint: median %.1f ms, slowest %.1f ms (target: under 50 ms)\n",
                openings[openings.size() / 2], openings.back());
    std::printf("  one look of the live timer, nothing changed: %.3f ms\n", lookMs);
    return 0;
}
