#include "platform/x11/XcbDesktop.h"
#include "support/x11/TestWindow.h"
#include "support/x11/XvfbSession.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <xcb/xcb.h>

namespace orvex::platform::x11 {
namespace {

// Names each case of a table after its `name`.
constexpr auto nameOfCase = [](const auto& param) { return std::string(param.param.name); };

using testing::x11::TestWindow;
using testing::x11::waitUntil;
using testing::x11::XvfbSession;

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// Sets _NET_ACTIVE_WINDOW of the root as a window manager would.
void nameActiveWindow(const QByteArray& display, std::uint32_t window) {
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_WINDOW, 32, 1, &window);
    std::free(atom);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

// A window that existed once and no longer does.
std::uint32_t destroyedWindow(const QByteArray& display) {
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_destroy_window(c, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return window;
}

class ForegroundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = std::make_unique<XvfbSession>(); }
    static void TearDownTestSuite() { session.reset(); }

    // The foreground once the window manager has made `window` active, read by a desktop that has not
    // read it before (a desktop that has keeps what it read until the server's report of the change
    // reaches it).
    ForegroundFacts foregroundOf(const TestWindow& window) {
        EXPECT_TRUE(waitUntil([&] { return session->activeWindow() == window.window(); }));
        return desktop.foreground();
    }

    static inline std::unique_ptr<XvfbSession> session;
    XcbDesktop desktop{{.displayName = session->display()}};
};

struct TitleCase {
    const char* name;
    QList<QByteArray> arguments;
    QString title;
};

class TitleTest : public ForegroundTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, TheTitleComesBackExactly) {
    const TestWindow window(*session, GetParam().arguments);
    const ForegroundFacts facts = foregroundOf(window);
    EXPECT_TRUE(facts.hasWindow);
    EXPECT_EQ(facts.title, GetParam().title);
    EXPECT_EQ(facts.executablePath, QString::fromLocal8Bit(TestWindow::executable()));
}

const QString longTitle = QString(QStringLiteral("0123456789")).repeated(30);
const QString hugeTitle = QString(QStringLiteral("x")).repeated(70000) + QStringLiteral("end");

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(
        TitleCase{"Quotes",
                  {"--title", R"(He said "hi" & 'bye' \o/)"},
                  QStringLiteral(R"(He said "hi" & 'bye' \o/)")},
        TitleCase{"Emoji",
                  {"--title", utf8(QStringLiteral(u"Plan 😀 ✓ 👩‍💻"))},
                  QStringLiteral(u"Plan 😀 ✓ 👩‍💻")},
        TitleCase{"RightToLeft",
                  {"--title", utf8(QStringLiteral(u"שלום עולם - مرحبا"))},
                  QStringLiteral(u"שלום עולם - مرحبا")},
        TitleCase{"ThreeHundredCharacters", {"--title", utf8(longTitle)}, longTitle},
        TitleCase{"TrailingBlanks", {"--title", "report.txt  \t "}, QStringLiteral("report.txt  \t ")},
        TitleCase{"LongerThanOneReply", {"--title", utf8(hugeTitle)}, hugeTitle},
        TitleCase{"WmNameLatin1", {"--wm-name", "caf\xe9 cr\xe8me"}, QStringLiteral(u"café crème")},
        TitleCase{"WmNameUtf8",
                  {"--wm-name", "\xe2\x82\xac 5", "--wm-name-type", "UTF8_STRING"},
                  QStringLiteral(u"€ 5")},
        TitleCase{"WmNameCompoundText",
                  {"--wm-name", "na\xefve \x1b%G\xe2\x98\x95\x1b%@", "--wm-name-type", "COMPOUND_TEXT"},
                  QStringLiteral(u"naïve ☕")},
        TitleCase{"NetWmNameBeforeWmName", {"--title", "new", "--wm-name", "old"}, QStringLiteral("new")},
        TitleCase{"NoTitle", {}, QString()}),
    nameOfCase);

TEST_F(ForegroundTest, AnXtermIsFoundWithItsExecutable) {
    auto xterm = session->spawn("xterm", {"-T", "terminal one"});
    ASSERT_TRUE(waitUntil([&] { return desktop.foreground().title == QStringLiteral("terminal one"); }));
    EXPECT_EQ(desktop.foreground().executablePath,
              QFileInfo(QStringLiteral("/usr/bin/xterm")).canonicalFilePath());
}

struct SwitchCase {
    const char* name;
    // Run with %id and %title standing for the first of two windows; the second one is active before.
    QList<QByteArray> command;
};

class FocusSwitchTest : public ForegroundTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FocusSwitchTest, FollowsTheFocusToTheActivatedWindow) {
    const TestWindow first(*session, {"--title", "first window"});
    const TestWindow second(*session, {"--title", "second window"});
    ASSERT_EQ(foregroundOf(second).title, QStringLiteral("second window"));
    QList<QByteArray> command = GetParam().command;
    for (QByteArray& part : command)
        part.replace("%id", first.id()).replace("%title", "first window");
    ASSERT_EQ(session->run(command.takeFirst(), command), 0);
    EXPECT_TRUE(waitUntil([&] { return desktop.foreground().title == QStringLiteral("first window"); }));
    EXPECT_EQ(desktop.foreground().title, QStringLiteral("first window"));
}

INSTANTIATE_TEST_SUITE_P(Tools, FocusSwitchTest,
                         ::testing::Values(SwitchCase{"XdotoolWindowActivate",
                                                      {"xdotool", "windowactivate", "%id"}},
                                           SwitchCase{"WmctrlById", {"wmctrl", "-i", "-a", "%id"}},
                                           SwitchCase{"WmctrlByTitle", {"wmctrl", "-a", "%title"}}),
                         nameOfCase);

TEST_F(ForegroundTest, ATitleChangedByWmctrlIsSeen) {
    const TestWindow window(*session, {"--title", "before"});
    ASSERT_EQ(foregroundOf(window).title, QStringLiteral("before"));
    ASSERT_EQ(
        session->run("wmctrl", {"-i", "-r", window.id(), "-N", utf8(QStringLiteral(u"after – ünïcode"))}), 0);
    EXPECT_TRUE(waitUntil([&] { return desktop.foreground().title == QStringLiteral(u"after – ünïcode"); }));
}

// What was read is kept until the server reports a change, and each change is reported as it happens.
TEST_F(ForegroundTest, ReportsChangesOfTitleAndFocusAsTheyHappen) {
    int reports = 0;
    desktop.onForegroundChange([&] { ++reports; });
    const TestWindow first(*session, {"--title", "first window"});
    const TestWindow second(*session, {"--title", "second window"});
    const auto settledOn = [&](const QString& title) {
        return waitUntil(
            [&] { return desktop.foreground().title == title && desktop.foregroundUnchanged(); });
    };
    ASSERT_TRUE(settledOn(QStringLiteral("second window")));

    reports = 0;
    ASSERT_EQ(session->run("wmctrl", {"-i", "-r", second.id(), "-N", "renamed"}), 0);
    EXPECT_TRUE(waitUntil([&] { return reports > 0; }));
    EXPECT_FALSE(desktop.foregroundUnchanged());
    EXPECT_TRUE(settledOn(QStringLiteral("renamed")));

    reports = 0;
    ASSERT_EQ(session->run("wmctrl", {"-i", "-a", first.id()}), 0);
    EXPECT_TRUE(waitUntil([&] { return reports > 0; }));
    EXPECT_TRUE(settledOn(QStringLiteral("first window")));
}

TEST_F(ForegroundTest, NoWindowWhenTheActiveWindowIsGoneOrNone) {
    {
        const TestWindow window(*session, {"--title", "short-lived"});
        ASSERT_TRUE(foregroundOf(window).hasWindow);
    }
    // Openbox leaves _NET_ACTIVE_WINDOW naming the closed window.
    EXPECT_TRUE(waitUntil([&] { return !desktop.foreground().hasWindow; }));

    const std::uint32_t named[] = {destroyedWindow(session->display()), 0x7ffffffu, 0u};
    for (const std::uint32_t window : named) {
        nameActiveWindow(session->display(), window);
        XcbDesktop fresh({.displayName = session->display()});
        const ForegroundFacts facts = fresh.foreground();
        EXPECT_FALSE(facts.hasWindow) << window;
        EXPECT_TRUE(facts.title.isEmpty() && facts.executablePath.isEmpty()) << window;
    }
}

TEST_F(ForegroundTest, WindowsDestroyedWhileCapturingNeverBreakACapture) {
    xcb_connection_t* c = xcb_connect(session->display().constData(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const QString ownExecutable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    int captures = 0;
    const auto capture = [&] {
        const ForegroundFacts facts = desktop.foreground();
        ++captures;
        if (facts.hasWindow) {
            EXPECT_EQ(facts.title, QStringLiteral("flickerer"));
            EXPECT_EQ(facts.executablePath, ownExecutable);
        } else {
            EXPECT_TRUE(facts.title.isEmpty() && facts.executablePath.isEmpty());
        }
    };
    for (int i = 0; i < 150; ++i) {
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 9,
                            "flickerer");
        xcb_map_window(c, window);
        xcb_flush(c);
        capture();
        xcb_destroy_window(c, window);
        xcb_flush(c);
        capture();
    }
    xcb_disconnect(c);
    EXPECT_EQ(captures, 300);
    EXPECT_TRUE(waitUntil([&] { return !desktop.foreground().hasWindow; }));
}

TEST(ForegroundWithoutWindowManagerTest, ARootWithoutAnActiveWindowGivesNoWindow) {
    XvfbSession bare({.windowManager = false, .xResource = true});
    XcbDesktop desktop({.displayName = bare.display()});
    const TestWindow window(bare, {"--title", "unmanaged"});
    EXPECT_FALSE(bare.activeWindow().has_value());
    EXPECT_FALSE(desktop.foreground().hasWindow);
}

struct ClaimCase {
    const char* name;
    QList<QByteArray> arguments;
    bool pathFound;
};

// Without X-Resource the process id comes from the window's own claim.
class ClaimedProcessTest : public ::testing::TestWithParam<ClaimCase> {
protected:
    static void SetUpTestSuite() {
        session = std::make_unique<XvfbSession>(XvfbSession::Options{true, false});
    }
    static void TearDownTestSuite() { session.reset(); }
    static inline std::unique_ptr<XvfbSession> session;
};

TEST_P(ClaimedProcessTest, TheClaimedProcessGivesThePathOnlyWhenItIsOurs) {
    XcbDesktop desktop({.displayName = session->display()});
    QList<QByteArray> arguments = GetParam().arguments;
    arguments << "--title"
              << "claims";
    const TestWindow window(*session, arguments);
    ASSERT_TRUE(waitUntil([&] { return session->activeWindow() == window.window(); }));
    const ForegroundFacts facts = desktop.foreground();
    EXPECT_TRUE(facts.hasWindow);
    EXPECT_EQ(facts.title, QStringLiteral("claims"));
    EXPECT_EQ(facts.executablePath,
              GetParam().pathFound ? QString::fromLocal8Bit(TestWindow::executable()) : QString());
}

QByteArray finishedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return QByteArray::number(child);
}

INSTANTIATE_TEST_SUITE_P(Claims, ClaimedProcessTest,
                         ::testing::Values(ClaimCase{"OwnProcessThisHost", {}, true},
                                           ClaimCase{"OwnProcessNoMachine", {"--machine", "none"}, true},
                                           ClaimCase{"OtherHost", {"--machine", "elsewhere.invalid"}, false},
                                           ClaimCase{"NoProcessId", {"--pid", "none"}, false},
                                           ClaimCase{"FinishedProcess", {"--pid", finishedProcess()}, false}),
                         nameOfCase);

TEST(ServerProcessIdTest, TheServerKnownProcessWinsOverAForeignClaim) {
    XvfbSession session;
    XcbDesktop desktop({.displayName = session.display()});
    const TestWindow window(session,
                            {"--title", "remote claim", "--machine", "elsewhere.invalid", "--pid", "1"});
    ASSERT_TRUE(waitUntil([&] { return session.activeWindow() == window.window(); }));
    EXPECT_EQ(desktop.foreground().executablePath, QString::fromLocal8Bit(TestWindow::executable()));
}

} // namespace
} // namespace orvex::platform::x11
