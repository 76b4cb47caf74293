// The sealing key at start-up: a keyring that does not answer is waited for, at most 30 s, and no key is
// made meanwhile; one that cannot be reached at all (no session bus) is not waited for. A key that is
// gone or not reached shows the sign-in panel, and signing in again sends the account's rows that the
// old key sealed, while another account's rows wait for their key.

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

QString waiting(int secondsLeft) {
    return QStringLiteral("Waiting for the desktop keyring ... (sign-in in %1 s)").arg(secondsLeft);
}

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

// Unsent rows under the stored sign-in's key: two of the account signed in and, between them, one of
// another account.
void addWaitingRows(Start& s) {
    sync::testing::addActivity(*s.t.db, 0, QStringLiteral("first"), QStringLiteral("ACME"),
                               QStringLiteral("jana"), QStringLiteral("k3y"));
    sync::testing::addActivity(*s.t.db, 1, QStringLiteral("other account"), QStringLiteral("ACME"),
                               QStringLiteral("eva"), QStringLiteral("eva-key"));
    sync::testing::addActivity(*s.t.db, 2, QStringLiteral("second"), QStringLiteral("ACME"),
                               QStringLiteral("jana"), QStringLiteral("k3y"));
}

// Signs in on the panel with `key`; whether the status panel came.
bool signInOnThePanel(Start& s, const QString& key) {
    s.t.http.answer(200, sync::testing::replyBody("1"));
    s.t.screen().EditOrvexKey = key;
    ui::FrameLogin1LoginButton1Click(*s.t.agent);
    s.runSplash();
    return s.t.screen().FrameMonStatus1Visible;
}

// Runs `uploads` uploads, each answered with success; the credentials each request was sent under.
QStringList upload(Start& s, int uploads) {
    s.t.http.requests.clear();
    for (int n = 0; n < uploads; ++n) {
        s.t.http.answer(200, sync::testing::replyBody("1", {}, false));
        s.t.state().schedule.secNow = app::SecondOfDayNow(*s.t.agent);
        sync::ButtonSendActClick(*s.t.agent);
    }
    QStringList sentUnder;
    for (const platform::HttpRequest& request : s.t.http.requests)
        sentUnder << decodedCredentials(request);
    return sentUnder;
}

void start(Start& s) {
    app::FormCreate(*s.t.agent);
    app::FormActivate(*s.t.agent);
    s.runSplash();
}

TEST(SealingKeyAtStart, AKeyringThatDoesNotAnswerIsWaitedForAndSignsInWhenItAnswers) {
    Start s;
    s.t.secrets.lookUps = 0; // the data file's builder looked first
    s.t.secrets.unreachableLookUps = 2;
    s.t.http.answer(200, sync::testing::replyBody("1"));
    app::FormCreate(*s.t.agent);
    app::FormActivate(*s.t.agent);
    s.runSplash();
    EXPECT_EQ(s.t.screen().LabelSplashStatus, waiting(30));
    EXPECT_TRUE(s.t.screen().FrameSplash1Visible);
    EXPECT_TRUE(s.credRetry.isEnabled);
    EXPECT_TRUE(s.t.http.requests.empty()) << "no sign-in before the key is there";

    s.waitSeconds(4);
    EXPECT_EQ(s.t.secrets.lookUps, 1) << "tried again only after the pause";
    s.waitSeconds(3); // the second try, 5 seconds after the first, gets no answer either
    EXPECT_EQ(s.t.secrets.lookUps, 2);
    EXPECT_EQ(s.t.screen().LabelSplashStatus, waiting(23));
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

    ASSERT_TRUE(signInOnThePanel(s, QStringLiteral("new-key")));
    EXPECT_EQ(store::sql_count_unopenable_unsent(*s.t.db), 1);

    const QStringList sentUnder = upload(s, 4);
    ASSERT_EQ(sentUnder.size(), 3) << "the other account's row is not sent";
    for (const QString& credentials : sentUnder)
        EXPECT_EQ(credentials, QStringLiteral("ACME|jana|new-key"));
    EXPECT_EQ(sync::testing::sentColumn(*s.t.db).count(QString()), 1);
    EXPECT_TRUE(sync::testing::sentColumn(*s.t.db)[1].isEmpty()) << "the other account's row waits";
    EXPECT_EQ(store::sql_count_unopenable_unsent(*s.t.db), 1);
    EXPECT_EQ(s.t.secrets.keysMade, 1);
}

// Started outside the desktop session (no session bus) with the key file gone: the keyring that may hold
// the key cannot be reached at all, so nothing is waited for. The sign-in makes a key file and seals the
// account's rows again; the other account's row waits for the keyring's key, which opens it once a
// later start reaches the keyring. The file's key goes on sealing: what was sealed under either key is
// sent.
TEST(SealingKeyAtStart, WithoutASessionBusTheSignInPanelComesAtOnceAndEveryRowIsSentInTheEnd) {
    Start s;
    addWaitingRows(s);
    const QByteArray keyringKey = s.t.secrets.key;
    s.t.secrets.noSessionBus = true;
    s.t.secrets.unreachableLookUps = 1000;
    s.t.secrets.other = {platform::SecretStore::Lookup::Unreachable, {}, QStringLiteral("no session bus")};
    s.t.http.answer(200, sync::testing::replyBody("1", {}, false)); // the connection check
    start(s);
    ASSERT_TRUE(s.t.screen().FrameLogin1Visible) << s.t.screen().LabelSplashStatus.toStdString();
    EXPECT_FALSE(s.credRetry.isEnabled) << "nothing to wait for";
    EXPECT_EQ(s.t.state().startup.sealingKeyWait, app::SealingKeyWait::Over);
    EXPECT_FALSE(s.t.screen().LabelLoginNote.isEmpty());
    EXPECT_EQ(s.t.screen().EditCompany, QStringLiteral("ACME"));
    EXPECT_EQ(s.t.screen().EditLogin, QStringLiteral("jana"));
    EXPECT_EQ(s.t.secrets.keysMade, 0) << "no key before the sign-in";

    ASSERT_TRUE(signInOnThePanel(s, QStringLiteral("k3y")));
    EXPECT_EQ(s.t.secrets.keysMade, 1);
    EXPECT_EQ(upload(s, 3), QStringList(2, QStringLiteral("ACME|jana|k3y")));
    EXPECT_EQ(sync::testing::sentColumn(*s.t.db).count(QString()), 1) << "the other account's row waits";

    s.t.secrets.other = {platform::SecretStore::Lookup::Found, keyringKey, {}};
    EXPECT_EQ(upload(s, 2), QStringList{QStringLiteral("ACME|eva|eva-key")});
    EXPECT_EQ(sync::testing::sentColumn(*s.t.db).count(QString()), 0);
    EXPECT_EQ(s.t.secrets.key, s.t.secrets.newKey) << "the key file's key goes on sealing";
}

// A keyring that stays silent is waited for 30 s, the splash counting down; then the sign-in panel comes
// and a later run of the chain does not wait again. The keyring answering after the wait, before the
// sign-in, loses nothing: the sign-in makes no key and every row is sent under its own credentials.
TEST(SealingKeyAtStart, ASilentKeyringIsWaitedFor30SecondsThenTheSignInPanelComes) {
    Start s;
    addWaitingRows(s);
    s.t.secrets.unreachableLookUps = 1000;
    start(s);
    EXPECT_EQ(s.t.screen().LabelSplashStatus, waiting(30));
    s.waitSeconds(29);
    EXPECT_EQ(s.t.screen().LabelSplashStatus, waiting(1));
    EXPECT_TRUE(s.t.screen().FrameSplash1Visible);
    EXPECT_FALSE(s.t.screen().FrameLogin1Visible);
    EXPECT_TRUE(s.t.http.requests.empty());

    s.t.http.answer(200, sync::testing::replyBody("1", {}, false)); // the connection check
    s.waitSeconds(1);
    ASSERT_TRUE(s.t.screen().FrameLogin1Visible) << s.t.screen().LabelSplashStatus.toStdString();
    EXPECT_FALSE(s.t.screen().FrameSplash1Visible);
    EXPECT_FALSE(s.credRetry.isEnabled);
    EXPECT_FALSE(s.t.screen().LabelLoginNote.isEmpty());
    EXPECT_EQ(s.t.secrets.keysMade, 0);

    s.t.http.answer(200, sync::testing::replyBody("1", {}, false));
    app::FormActivate(*s.t.agent); // the window activated again runs the chain again
    s.runSplash();
    EXPECT_FALSE(s.credRetry.isEnabled) << "the wait ran out once";
    EXPECT_TRUE(s.t.screen().FrameLogin1Visible);

    s.t.secrets.unreachableLookUps = 0;
    ASSERT_TRUE(signInOnThePanel(s, QStringLiteral("k3y")));
    EXPECT_EQ(s.t.secrets.keysMade, 0);
    EXPECT_EQ(upload(s, 3), (QStringList{QStringLiteral("ACME|jana|k3y"), QStringLiteral("ACME|eva|eva-key"),
                                         QStringLiteral("ACME|jana|k3y")}));
}

// Setting the clock back while the splash waits does not stretch the wait.
TEST(SealingKeyAtStart, AClockSetBackEndsTheWait) {
    Start s;
    s.t.secrets.unreachableLookUps = 1000;
    start(s);
    ASSERT_TRUE(s.credRetry.isEnabled);
    s.t.http.answer(200, sync::testing::replyBody("1", {}, false));
    s.t.clock.ms -= 3600 * 1000;
    s.waitSeconds(1);
    EXPECT_TRUE(s.t.screen().FrameLogin1Visible);
    EXPECT_FALSE(s.credRetry.isEnabled);
}

} // namespace
