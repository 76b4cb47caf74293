// Sign-in through the panel's own controls.
#include "sync/SignIn.h"

#include "Windows.h"
#include "app/startup/StartupChain.h"
#include "store/Query.h"
#include "ui/Translations.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

// The two replies differ only in "response": kAccepted lets the start-up's connection check
// through to the sign-in panel, and kWrongLoginData, answering a sign-in request, leads to the
// sync::kWrongLoginData message in the first test.
const QByteArray kAccepted = R"({"response":"1","min_version_allowed":100})";
const QByteArray kWrongLoginData = R"({"response":"2","min_version_allowed":100})";

// Runs the splash timer the way it ticks, through the host, until it stops (at most `limit` ticks).
void runSplash(Windows& w, int limit = 400) {
    // The condition is tested before each tick, so a timer that is already off runs no tick at
    // all. The limit stops a chain that keeps the timer on from hanging the test.
    for (int tick = 0; w.t.TimerSplash.isEnabled && tick < limit; ++tick)
        w.host.onTimer(app::TimerSplashTimer);
    Windows::settle();
}

// Starts the agent with no stored credentials: the chain checks the connection and ends on the
// sign-in panel.
void startToSignIn(Windows& w) {
    // The sign-in and language button handlers are set on the agent before any event is handled,
    // so clicks on the panel's controls reach the sync and ui code.
    app::Handlers& handlers = w.agent().handlers;
    handlers.Button3Click = sync::Button3Click;
    handlers.Button4Click = ui::Button4Click;
    // A fixed clock gives every run the same start-up time.
    w.t.clock.set(2026, 12, 13, 10, 0, 0);
    // This reply is queued before FormCreate because the connection check is the first request of
    // the run; the tests count it as request one.
    w.t.http.answer(200, kAccepted);
    w.handle(app::FormCreate);
    w.handle(app::FormActivate);
    runSplash(w);
}

TEST(SignIn, WrongDataShowsTheMessageAndStaysOnTheSignInPanel) {
    Windows w;
    startToSignIn(w);
    // The panel reference is taken once and still checked after the second splash run, so the same
    // widget must stay in place across runs.
    ui::widgets::LoginPanel& login = *w.main.FrameLogin1;
    ASSERT_TRUE(login.isVisible());
    ASSERT_FALSE(w.main.FrameSplash1->isVisible());
    ASSERT_TRUE(w.t.dialogs.messages.isEmpty());

    QTest::keyClicks(login.EditCompany, QStringLiteral("ACME"));
    QTest::keyClicks(login.EditLogin, QStringLiteral("jana"));
    QTest::keyClicks(login.EditOrvexKey, QStringLiteral("not-her-key"));
    // The rejection is queued just before the click, so it answers the sign-in request rather than
    // the start-up's check.
    w.t.http.answer(200, kWrongLoginData);
    QTest::mouseClick(login.LoginButton1, Qt::LeftButton);
    Windows::settle();

    EXPECT_EQ(w.t.dialogs.messages, QStringList{sync::kWrongLoginData});
    // Two requests: the start-up's connection check and the single sign-in attempt. A retry or a
    // duplicate send would make three.
    ASSERT_EQ(w.t.http.requests.size(), 2u);
    // The agent's state keeps the typed company and key even though the server refused them; only
    // the database stays untouched.
    EXPECT_EQ(w.state().credentials.kodf, QStringLiteral("ACME"));
    EXPECT_EQ(w.state().credentials.orvexkey, QStringLiteral("not-her-key"));
    runSplash(w); // GO runs again and leaves the sign-in panel in place
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(w.main.FrameMonStatus1->isVisible());
    EXPECT_FALSE(w.main.FrameSplash1->isVisible());
    EXPECT_FALSE(w.state().startup.Problemos);
    // The rejected credentials stay in the fields for another try, and none reached the database.
    EXPECT_EQ(login.EditCompany->text(), QStringLiteral("ACME"));
    EXPECT_EQ(login.EditOrvexKey->text(), QStringLiteral("not-her-key"));
    // The first field read back must be empty: no company was written to the credentials table.
    store::Query credentials(*w.t.db, "SELECT kodf, login FROM credentials");
    credentials.open();
    EXPECT_TRUE(credentials.fieldAsText(0).isEmpty());
}

TEST(SignIn, EmptyFieldsTurnOnlyTheirLabelsRedAndSendNothing) {
    Windows w;
    startToSignIn(w);
    ui::widgets::LoginPanel& login = *w.main.FrameLogin1;
    QTest::keyClicks(login.EditLogin, QStringLiteral("jana"));
    QTest::mouseClick(login.LoginButton1, Qt::LeftButton);
    Windows::settle();
    // Only the login was typed, so company and personal key are the empty fields. They turn red
    // (255, 0, 0), and the filled login label keeps the default white.
    EXPECT_EQ(login.LabelCompany->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(login.LabelLogin->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(login.LabelOrvexKey->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w.t.http.requests.size(), 1u); // only the start-up's connection check
}

TEST(SignIn, ThePersonalKeyFieldIsAPasswordField) {
    Windows w;
    // The model shows the sign-in panel directly, without the start-up chain, so no request or
    // timer is involved.
    w.screen().FrameSplash1Visible = false;
    w.screen().FrameLogin1Visible = true;
    w.render();
    QLineEdit& key = *w.main.FrameLogin1->EditOrvexKey;
    EXPECT_EQ(key.echoMode(), QLineEdit::Password);
    EXPECT_EQ(key.contextMenuPolicy(), Qt::NoContextMenu);

    // A known text is placed first; finding "before" unchanged afterwards shows that neither copy
    // attempt wrote the key.
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText(QStringLiteral("before"));
    ASSERT_EQ(clipboard.text(), QStringLiteral("before")); // the platform keeps a clipboard
    QTest::keyClicks(&key, QStringLiteral("s3cret-key"));
    // The keystrokes reach the screen model as well as the widget.
    EXPECT_EQ(w.screen().EditOrvexKey, QStringLiteral("s3cret-key"));
    key.selectAll();
    // Both the keyboard shortcut and the copy() slot are tried. A QLineEdit in Password mode
    // performs neither, so the clipboard must still hold "before".
    QTest::keySequence(&key, QKeySequence::Copy);
    key.copy();
    Windows::settle();
    EXPECT_EQ(clipboard.text(), QStringLiteral("before"));
    EXPECT_EQ(key.text(), QStringLiteral("s3cret-key"));
    // displayText is what gets painted; in Password mode it holds mask characters instead of the
    // key.
    EXPECT_FALSE(key.displayText().contains(QStringLiteral("s3cret")));
}

} // namespace
