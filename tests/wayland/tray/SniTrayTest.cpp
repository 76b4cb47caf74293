// The agent's tray icon under a headless sway with a session bus of its own: with waybar's tray (a
// StatusNotifierItem host and watcher) Qt finds a tray and the icon registers as an item that carries
// the agent's name and icon; without a host the agent is told there is no tray (the no-tray behaviour).
#include "support/wayland/ProbeLines.h"
#include "support/wayland/SwaySession.h"
#include "support/x11/XvfbSession.h"

#include <QFile>
#include <gtest/gtest.h>

using orvex::testing::wayland::ChildProcess;
using orvex::testing::wayland::ProbeLines;
using orvex::testing::wayland::SwaySession;
using orvex::testing::x11::waitUntil;
using namespace std::chrono_literals;

namespace {

class SniTray : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sway_.running()) << sway_.failure().constData();
        const QByteArray socket = sway_.runtimeDir() + "/session-bus";
        bus_.emplace(sway_.spawn("dbus-daemon",
                                 {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket}));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(QString::fromLocal8Bit(socket)); }, 5s));
        environment_ = {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket, "QT_QPA_PLATFORM=wayland"};
    }

    // One answer of gdbus, run as the test user on the session's bus; empty on failure.
    QByteArray call(const QByteArray& service, const QByteArray& path, const QByteArray& interface,
                    const QByteArray& property) {
        ChildProcess gdbus = sway_.spawn("gdbus",
                                         {"call", "--session", "-d", service, "-o", path, "-m",
                                          "org.freedesktop.DBus.Properties.Get", interface, property},
                                         environment_, true);
        return gdbus.readLine(5s).value_or(QByteArray());
    }

    QByteArray watcher(const QByteArray& property) {
        return call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                    "org.kde.StatusNotifierWatcher", property);
    }

    // The tray probe's report: whether Qt found a tray host.
    bool trayHostFound() {
        probe_.emplace(sway_.spawn(ORVEX_TRAY_PROBE_PATH, {ORVEX_TRAY_ICON_PATH}, environment_, true));
        const std::optional<QJsonObject> line =
            ProbeLines(*probe_).waitFor([](const QJsonObject& l) { return l["event"] == "tray"; }, 10s);
        EXPECT_TRUE(line) << "the tray probe said nothing";
        EXPECT_TRUE(line && (*line)["loaded"].toBool()) << "the icon file did not load";
        return line && (*line)["hostAvailable"].toBool();
    }

    SwaySession sway_;
    std::optional<ChildProcess> bus_;
    QList<QByteArray> environment_;
    std::optional<ChildProcess> waybar_;
    std::optional<ChildProcess> probe_;
};

TEST_F(SniTray, WaybarShowsTheAgentsIconAsAStatusNotifierItem) {
    const QByteArray config = sway_.runtimeDir() + "/waybar.json";
    QFile file(QString::fromLocal8Bit(config));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"layer": "top", "height": 24, "modules-right": ["tray"], "tray": {"spacing": 4}})");
    file.close();
    waybar_.emplace(sway_.spawn("waybar", {"-c", config}, environment_));
    ASSERT_TRUE(
        waitUntil([&] { return watcher("IsStatusNotifierHostRegistered").contains("true"); }, 15s, 200ms))
        << "waybar's tray never registered as a host";

    ASSERT_TRUE(trayHostFound());
    QByteArray items;
    ASSERT_TRUE(waitUntil(
        [&] {
            items = watcher("RegisteredStatusNotifierItems");
            return items.contains("/StatusNotifierItem");
        },
        10s, 200ms))
        << items.constData();
    // "(<[':1.6/StatusNotifierItem']>,)": the item's bus name and path.
    const qsizetype start = items.indexOf('\'') + 1;
    const QByteArray item = items.mid(start, items.indexOf('\'', start) - start);
    const QByteArray service = item.left(item.indexOf('/'));
    const QByteArray path = item.mid(item.indexOf('/'));
    EXPECT_TRUE(call(service, path, "org.kde.StatusNotifierItem", "ToolTip").contains("Orvex Desktop App"));
    // The icon goes as pixmaps: (width, height, bytes) of each size.
    EXPECT_TRUE(call(service, path, "org.kde.StatusNotifierItem", "IconPixmap").contains("(32, 32, "));
}

TEST_F(SniTray, WithoutAHostTheAgentIsToldThereIsNoTray) {
    EXPECT_FALSE(trayHostFound());
}

} // namespace
