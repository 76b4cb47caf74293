// Pictures of each panel, the diagnostics and message windows and the tray menu for the README, into
// the folder ORVEX_SCREENSHOT_DIR names (a temporary one when it is not set). Not a test: what a user
// would notice in them (texts that fit, dot colours) is checked by the window tests; this program only
// draws the pictures, with `cmake --build build --target screenshots` (into docs/screenshots/).
#include "Windows.h"
#include "app/Now.h"
#include "app/StatusPanel.h"
#include "app/TimeBase.h"
#include "app/startup/StartupChain.h"
#include "store/Grids.h"
#include "store/Query.h"
#include "store/Statements.h"
#include "tracking/DebugLabels.h"
#include "tracking/FailedWriteMessage.h"
#include "tracking/MonitoringDisplays.h"
#include "ui/PauseMenu.h"
#include "ui/YourDay.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = qEnvironmentVariable("ORVEX_SCREENSHOT_DIR");
        if (dir_.isEmpty())
            dir_ = scratch_.path();
        ASSERT_TRUE(QDir().mkpath(dir_));
        w.t.clock.set(2026, 12, 14, 10, 42, 7);
        w.loadEnglish();
        w.screen().NoTrayHostNoticeShown = false; // a desktop with a notification area
        w.render();
    }

    // Saves a picture as PNG; one of at most 256 colours with a palette, which keeps it exact and small.
    void save(const QPixmap& picture, const char* name) {
        const QString path = QDir(dir_).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height() && colours.size() <= 256; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                colours.insert(line[x]);
        }
        if (colours.size() <= 256)
            image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        ASSERT_TRUE(image.save(path, "PNG", 9)) << path.toStdString();
    }

    // GO as it runs after an accepted sign-in: the status panel covers the sign-in panel.
    void showStatusPanel() {
        w.handle([](app::Agent& a) {
            a.state.settings.thisAppVersion = app::kThisAppVersion;
            a.state.startup.dalsiFrame = app::words::FrameMonStatus;
            app::Button5Click(a);
        });
    }

    // Inside working hours with the user active, and the latest row uploaded.
    void working() {
        showStatusPanel();
        w.handle([](app::Agent& a) {
            tracking::EnterWorkingDisplay(a);
            app::EnterRowUploadedDisplay(a);
        });
    }

    QTemporaryDir scratch_;
    QString dir_;
    Windows w;
};

TEST_F(Screenshots, SplashPanel) {
    w.screen().LabelSplashStatus = QStringLiteral("Connecting to server ...");
    w.screen().ShapeSplashWidth = 189;
    w.render();
    save(w.main.grab(), "splash");
}

TEST_F(Screenshots, SignInPanel) {
    w.handle([](app::Agent& a) {
        a.state.startup.dalsiFrame = app::words::FrameLogin;
        app::Button5Click(a);
    });
    ui::widgets::LoginPanel& login = *w.main.FrameLogin1;
    QTest::keyClicks(login.EditCompany, QStringLiteral("ACME"));
    QTest::keyClicks(login.EditLogin, QStringLiteral("jana"));
    QTest::keyClicks(login.EditOrvexKey, QStringLiteral("k3y-2027"));
    w.render();
    save(w.main.grab(), "sign-in");
}

TEST_F(Screenshots, StatusPanelWorking) {
    working();
    save(w.main.grab(), "status-working");
}

TEST_F(Screenshots, StatusPanelPaused) {
    working();
    w.handle([](app::Agent& a) {
        ui::TimedPauseClick(a, 2);
        app::EnterPausedDisplay(a);
    });
    save(w.main.grab(), "status-paused");
}

TEST_F(Screenshots, DiagnosticsWindow) {
    working();
    w.handle([](app::Agent& a) {
        app::MonitorState& s = a.state;
        const app::TDateTime now = app::Now(a);
        const double second = 1.0 / 86400;
        s.records.actual_focussed_app = {QStringLiteral("firefox"),
                                         QStringLiteral("firefox - Quarterly report - Mozilla Firefox")};
        s.records.actual_focussed_app_start = now - 95 * second;
        s.records.actual_focussed_app_stop = now;
        s.records.last_focussed_app = {QStringLiteral("soffice"),
                                       QStringLiteral("soffice - budget-2027.ods - LibreOffice Calc")};
        s.records.prepared_activity = s.records.actual_focussed_app;
        s.records.prepared_activity_start = s.records.actual_focussed_app_start;
        s.records.prepared_activity_stop = now;
        s.records.prepared_activity_length = 95;
        s.records.buffered_activity = s.records.last_focussed_app;
        s.records.buffered_activity_start = now - 400 * second;
        s.records.buffered_activity_stop = now - 96 * second;
        s.records.buffered_activity_length = 304;
        s.input.P1 = {812, 377};
        s.input.KB_aktivita = true;
        s.mode.inactivityCount = 0;
        tracking::ShowRecordLabels(a);
        tracking::ShowInputLabels(a);

        const char* captions[][2] = {{"thunderbird", "thunderbird - Inbox - Mozilla Thunderbird"},
                                     {"code", "code - main.cpp - orvex - Visual Studio Code"},
                                     {"xterm", "xterm - jana@desk: ~/projects"}};
        std::int64_t start = app::UnixNow(a) - 3600;
        for (const auto& caption : captions) {
            store::ActivityRow row;
            row.unix_start = start;
            row.unix_stop = start + 600;
            row.start = app::timebase::dateTimeText(app::timebase::dateTimeFromUnix(row.unix_start));
            row.stop = app::timebase::dateTimeText(app::timebase::dateTimeFromUnix(row.unix_stop));
            row.app_name = QString::fromLatin1(caption[0]);
            row.nazov = QString::fromLatin1(caption[1]);
            row.kodf = QStringLiteral("ACME");
            row.login = QStringLiteral("jana");
            row.orvexkey = QStringLiteral("personal-key");
            store::sql_insert_activity(a.db, row);
            start += 900;
        }
        store::sql_mark_sent(a.db, app::timebase::dateTimeText(app::Now(a)), QStringLiteral("1"));
        s.mode.debugMode = true;
        a.screen.ButtonDebugVisible = true;
        a.screen.ButtonInfoVisible = true;
    });
    QTest::mouseClick(w.main.FrameMonStatus1->ButtonDebug, Qt::LeftButton);
    Windows::settle();
    ASSERT_TRUE(w.debug.isVisible());
    // The grid shows the stored credentials without the key.
    const QAbstractItemModel& activities = *w.debug.DBGridActivities->model();
    ASSERT_EQ(activities.rowCount(), 3);
    for (int row = 0; row < activities.rowCount(); ++row) {
        for (int column = 0; column < activities.columnCount(); ++column)
            EXPECT_FALSE(
                activities.index(row, column).data().toString().contains(QStringLiteral("personal-key")));
    }
    save(w.debug.grab(), "diagnostics");
}

TEST_F(Screenshots, MessageWindow) {
    w.handle(tracking::ShowFailedWriteMessage);
    ASSERT_TRUE(w.message.isVisible());
    save(w.message.grab(), "message");
}

// The menu as it opens from the tray icon during a 15-minute pause, with its submenu beside it.
TEST_F(Screenshots, TrayMenu) {
    showStatusPanel();
    w.handle([](app::Agent& a) { ui::TimedPauseClick(a, 2); });
    QMenu& menu = w.tray.TrayPopupMenu1;
    QMenu& submenu = *w.tray.Pause1;
    for (QMenu* m : {&menu, &submenu}) {
        m->ensurePolished();
        m->resize(m->sizeHint());
    }
    menu.setActiveAction(submenu.menuAction());
    const QPixmap main = menu.grab();
    const QPixmap sub = submenu.grab();
    const QRect item = menu.actionGeometry(submenu.menuAction());
    const int margin = 12;
    QPixmap picture(margin + main.width() + sub.width() + margin,
                    margin + std::max(main.height(), item.top() + sub.height()) + margin);
    picture.fill(QColor(58, 62, 68));
    QPainter painter(&picture);
    painter.drawPixmap(margin, margin, main);
    painter.drawPixmap(margin + main.width() - 2, margin + item.top(), sub);
    painter.end();
    save(picture, "tray-menu");
}

// The user's view of a working day with a dozen programs, some rows already uploaded, at 14:30.
TEST_F(Screenshots, YourDay) {
    constexpr std::int64_t day = 1797206400; // 2026-12-14 00:00
    w.t.clock.set(2026, 12, 14, 14, 30, 0);
    w.state().settings.prac_cas_od = 8 * 3600;
    w.state().settings.prac_cas_do = 17 * 3600;
    struct Program {
        const char* name;
        const char* title;
    };
    const Program programs[] = {
        {"soffice.bin", "Quarterly report.odt - LibreOffice Writer"},
        {"firefox", "CRM - Customers - Mozilla Firefox"},
        {"thunderbird", "Inbox - Thunderbird"},
        {"code", "orders.py - billing - Visual Studio Code"},
        {"evince", "Contract 2026-114.pdf"},
        {"gnome-calculator", "Calculator"},
        {"nautilus", "Invoices"},
        {"slack", "#sales - Slack"},
        {"gimp", "logo.xcf - GIMP"},
        {"keepassxc", "Passwords.kdbx - KeePassXC"},
        {"gnome-terminal-server", "deploy - Terminal"},
        {"zoom", "Zoom Meeting"},
    };
    std::int64_t at = day + 8 * 3600 + 240;
    unsigned step = 7;
    int made = 0;
    while (at < day + 14 * 3600 + 25 * 60) {
        step = step * 1103515245u + 12345u;
        const Program& p = programs[(step >> 8) % 12];
        const std::int64_t length = 60 + std::int64_t((step >> 4) % 1500);
        // A gap now and then: idle, or away from the desk.
        const std::int64_t gap = (step >> 12) % 5 == 0 ? 300 + std::int64_t((step >> 3) % 900) : 0;
        store::execute(
            *w.t.db,
            "INSERT INTO activities (typ, start, stop, unix_start, unix_stop, sent, nazov, app_name, "
            "rest_c) VALUES (1, '', '', ?1, ?2, ?3, ?4, ?5, 'DEMO|demo|')",
            {QString::number(at), QString::number(at + length),
             at < day + 13 * 3600 ? QStringLiteral("14.12.2026 13:00:00") : QString(),
             QString::fromLatin1(p.name) + QStringLiteral(" - ") + QString::fromUtf8(p.title),
             QString::fromLatin1(p.name)});
        at += length + gap;
        ++made;
    }
    ASSERT_GT(made, 12);
    w.handle(ui::OpenYourDay);
    ui::widgets::YourDayWindow& window = w.host.yourDay();
    ASSERT_TRUE(window.isVisible());
    Windows::settle();
    save(window.grab(), "your-day");
}

} // namespace
