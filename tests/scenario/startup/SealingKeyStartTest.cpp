// The sealing key at start-up: a keyring that does not answer is waited for and no key is made
// meanwhile; a key that is gone shows the sign-in panel, and signing in again sends the account's rows
// that the old key sealed, while another account's rows wait.

#include "SignedIn.h"
#include "app/Now.h"
#include "app/startup/StartupChain.h"
#include "store/Statements.h"
#include "support/TestAgent.h"
#include "sync/ActivityUpload.h"
#include "sync/SignIn.h"
#include "ui/SignIn.h"
#include "ui/Translations.h"
#include "unit/sync/SyncFixture.h"

#include <gtest/gtest.h>

using namespace orvex;
using orvex::testing::ManualTimer;
using orvex::testing::signedIn;
using orvex::testing::TestAgent;

namespace {

const QString kWaiting = QStringLiteral("Waiting for the desktop keyring ...");

// The agent with the real CON and LANG steps over the fake server, and the CRED retry timer.
struct Start {
    Start() {
        t.agent->handlers.Button3Click = sync::Button3Click;
        t.agent->handlers.Button4Click = ui::Button4Click;
        t.agent->timers.CredRetryTimer = &credRetry;
        t.clock.set(2026, 12, 13, 10, 0, 0);
    }
    // Runs the splash timer until it stops (the chain waits or GO has run).
    void runSplash() {
        for (int ticks = 0; t.TimerSplash.isEnabled && ticks < 400; ++ticks)
            app::TimerSplashTimer(*t.agent);
    }
    // Lets `seconds` pass with the retry timer ticking each second.
    void waitSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            t.clock.ms += 1000;
            if (credRetry.isEnabled)
                app::CredRetryTimerTimer(*t.agent);
        }
        runSplash();
    }

    TestAgent t{signedIn()};
    ManualTimer credRetry;
};

QString decodedCredentials(const platform::HttpRequest& request) {
    const QByteArray c = request.body.split('&').value(0).mid(2);
    return QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromPercentEncoding(c)));
}

TEST(SealingKeyAtStart, AKeyringThatDoesNotAnswerIsWaitedForAndSignsInWhenItAnswers) {
    Start s;
    s.t.secrets.lookUps = 0; // the data file's builder looked first
    s.t.secrets.unreachableLookUps = 2;
    s.t.http.answer(200, sync::testing::replyBody("1"));
    app::FormCreate(*s.t.agent);
    app::FormActivate(*s.t.agent);
    s.runSplash();
    EXPECT_EQ(s.t.screen().LabelSplashStatus, kWaiting);
    EXPECT_TRUE(s.t.screen().FrameSplash1Visible);
    EXPECT_TRUE(s.credRetry.isEnabled);
    EXPECT_TRUE(s.t.http.requests.empty()) << "no sign-in before the key is there";

    s.waitSeconds(4);
    EXPECT_EQ(s.t.secrets.lookUps, 1) << "tried again only after the pause";
    s.waitSeconds(3); // the second try, 5 seconds after the first, gets no answer either
    EXPECT_EQ(s.t.secrets.lookUps, 2);
    EXPECT_EQ(s.t.screen().LabelSplashStatus, kWaiting);
    s.waitSeconds(5); // the third does
    EXPECT_FALSE(s.credRetry.isEnabled);
    EXPECT_EQ(s.t.secrets.keysMade, 0);
    ASSERT_EQ(s.t.http.requests.size(), 1u);
    EXPECT_EQ(decodedCredentials(s.t.http.requests[0]), QStringLiteral("ACME|jana|k3y"));
    EXPECT_TRUE(s.t.screen().FrameMonStatus1Visible);
    EXPECT_FALSE(s.t.screen().FrameLogin1Visible);
}

TEST(SealingKeyAtStart, AKeyThatIsGoneShowsTheSignInPanelWithAReason) {
    Start s;
    s.t.secrets.key.clear(); // the key file was deleted, or the keyring reset
    s.t.http.answer(200, sync::testing::replyBody("1", {}, false));
    app::FormCreate(*s.t.agent);
    app::FormActivate(*s.t.agent);
    s.runSplash();
    EXPECT_FALSE(s.t.state().startup.Problemos) << s.t.screen().LabelSplashStatus.toStdString();
    EXPECT_TRUE(s.t.screen().FrameLogin1Visible);
    EXPECT_FALSE(s.t.screen().FrameSplash1Visible);
    EXPECT_FALSE(s.t.screen().LabelLoginNote.isEmpty());
    EXPECT_EQ(s.t.screen().EditCompany, QStringLiteral("ACME"));
    EXPECT_EQ(s.t.screen().EditLogin, QStringLiteral("jana"));
    EXPECT_TRUE(s.t.screen().EditOrvexKey.isEmpty());
}

// The data file moved to a machine with a fresh key store, holding three unsent rows of the account
// signed in and one of another account between them.
TEST(SealingKeyAtStart, SigningInAgainSendsTheAccountsRowsInOrderAndKeepsTheOthers) {
    Start s;
    const QStringList captions{QStringLiteral("first"), QStringLiteral("other account"),
                               QStringLiteral("second"), QStringLiteral("third")};
    for (int n = 0; n < captions.size(); ++n) {
        const bool other = n == 1;
        sync::testing::addActivity(*s.t.db, n, captions[n], QStringLiteral("ACME"),
                                   other ? QStringLiteral("eva") : QStringLiteral("jana"),
                                   other ? QStringLiteral("eva-key") : QStringLiteral("k3y"));
    }
    s.t.secrets.key.clear();

    s.t.http.answer(200, sync::testing::replyBody("1", {}, false)); // the connection check
    app::FormCreate(*s.t.agent);
    app::FormActivate(*s.t.agent);
    s.runSplash();
    ASSERT_TRUE(s.t.screen().FrameLogin1Visible);
    EXPECT_EQ(store::sql_count_unopenable_unsent(*s.t.db), 4);

    s.t.http.answer(200, sync::testing::replyBody("1")); // the sign-in
    s.t.screen().EditOrvexKey = QStringLiteral("new-key");
    ui::FrameLogin1LoginButton1Click(*s.t.agent);
    s.runSplash();
    ASSERT_TRUE(s.t.screen().FrameMonStatus1Visible);
    EXPECT_EQ(store::sql_count_unopenable_unsent(*s.t.db), 1);

    s.t.http.requests.clear();
    for (int upload = 0; upload < 4; ++upload) {
        s.t.http.answer(200, sync::testing::replyBody("1", {}, false));
        s.t.state().schedule.secNow = app::SecondOfDayNow(*s.t.agent);
        sync::ButtonSendActClick(*s.t.agent);
    }
    ASSERT_EQ(s.t.http.requests.size(), 3u) << "the other account's row is not sent";
    for (const platform::HttpRequest& request : s.t.http.requests)
        EXPECT_EQ(decodedCredentials(request), QStringLiteral("ACME|jana|new-key"));
    EXPECT_EQ(sync::testing::sentColumn(*s.t.db).count(QString()), 1);
    EXPECT_TRUE(sync::testing::sentColumn(*s.t.db)[1].isEmpty()) << "the other account's row waits";
    EXPECT_EQ(store::sql_count_unopenable_unsent(*s.t.db), 1);
    EXPECT_EQ(s.t.secrets.keysMade, 1);
}

} // namespace
