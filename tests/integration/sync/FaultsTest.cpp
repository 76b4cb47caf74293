#include "LiveSync.h"
#include "sync/ActivityUpload.h"
#include "sync/SettingsDownload.h"
#include "sync/SignIn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <optional>

using namespace orvex;
using namespace orvex::sync;
using namespace orvex::sync::testing;

namespace {

// One bad answer of the server and what each operation makes of it: `uploaded` / `downloaded` say
// whether the upload stamped the row / the download applied the settings; the notices are those
// shown otherwise (kBefore: unchanged). `timeoutMs`: the agent's time-out for the case.
struct FaultCase {
    const char* name;
    QJsonObject answer; // for every action, or {"cert": kind}
    bool uploaded;
    QString uploadNotice;
    bool downloaded;
    QString downloadNotice;
    int restTimeout = 5;
    std::optional<bool> signsIn = std::nullopt; // unset: as the download
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveFaults : public LiveSync, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        LiveSync::SetUp();
        const FaultCase& c = GetParam();
        if (c.answer.contains(QStringLiteral("cert")))
            server().control({{"op", "cert"}, {"kind", c.answer[QStringLiteral("cert")]}});
        else
            server().answer(QStringLiteral("all"), c.answer);
        state().settings.rest_timeout = c.restTimeout;
        state().schedule.RestTimeoutMs = c.restTimeout * 1000;
        addActivity(QStringLiteral("firefox - Inbox"));
        timer.start();
    }
    // Nothing waits beyond the connect plus the read time-out, with a second for the machine.
    void expectBoundedWait() const { EXPECT_LT(timer.elapsed(), 2 * GetParam().restTimeout * 1000 + 1000); }

    QElapsedTimer timer;
};

TEST_P(LiveFaults, UploadLosesNothingAndFreesTheChannel) {
    const FaultCase& c = GetParam();
    complete(ButtonSendActClick);
    expectBoundedWait();
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
    EXPECT_EQ(sentColumn(), QStringList{c.uploaded ? QStringLiteral("13 Dec 2026 10:00:00") : QString()});
    EXPECT_EQ(screen().LabelOznam, c.uploaded ? QStringLiteral("ok3") : c.uploadNotice);
    EXPECT_EQ(state().tray.RedDot, !c.uploaded);
    EXPECT_EQ(state().schedule.NextSendActTime, 36000 + 60 + (c.uploaded ? 0 : 30));
    EXPECT_FALSE(screen().TerminateRequested);
}

TEST_P(LiveFaults, SettingsDownloadKeepsTheSavedSettingsAndFreesTheChannel) {
    const FaultCase& c = GetParam();
    complete(ButtonGetSettingsClick);
    expectBoundedWait();
    EXPECT_TRUE(state().schedule.sendingChannelIsFree);
    EXPECT_EQ(store::sql_select_settings(*t.db).fieldAsInteger(11), c.downloaded ? 86340 : 61200);
    EXPECT_EQ(screen().LabelOznam, c.downloaded ? QStringLiteral("ok2") : c.downloadNotice);
    EXPECT_EQ(state().tray.RedDot, !c.downloaded);
    EXPECT_FALSE(screen().TerminateRequested);
}

TEST_P(LiveFaults, SignInFailsCleanlyOrSucceeds) {
    const FaultCase& c = GetParam();
    complete(Button3Click);
    expectBoundedWait();
    const bool signsIn = c.signsIn.value_or(c.downloaded);
    EXPECT_EQ(state().startup.Problemos, !signsIn);
    EXPECT_EQ(store::sql_select_credentials(*t.db).fieldAsText(1),
              signsIn ? QStringLiteral("DEMO") : QString());
}

QJsonObject fault(const char* kind) {
    return {{"fault", kind}};
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveFaults,
    ::testing::Values(
        FaultCase{"EmptyBody", fault("empty"), false, "nok7", false, "nok1"},
        FaultCase{"NotJson", fault("not-json"), false, "nok7", false, "nok1"},
        FaultCase{"JsonArray", fault("array"), false, "nok7", false, "nok1"},
        FaultCase{"TenMiB", fault("oversized"), false, "nok7", false, "nok1"},
        FaultCase{"JustOverOneMiB",
                  {{"fault", "oversized"}, {"size", 1024 * 1024 + 1}},
                  false,
                  "nok7",
                  false,
                  "nok1"},
        FaultCase{"CutMidBody", fault("cut"), false, "nok7", false, "nok1"},
        FaultCase{"ResponseAsNumber", fault("response-number"), true, {}, true, {}},
        FaultCase{"ResponseAsBoolean", fault("response-bool"), false, kBefore, false, kBefore},
        FaultCase{"ResponseAsNull", fault("response-null"), false, "nok7", false, "nok1"},
        FaultCase{"ResponseAsObject", fault("response-object"), false, "nok7", false, "nok1"},
        // Settings of the wrong kinds or out of range: an upload does not read them.
        FaultCase{"SettingsOfWrongKinds", fault("wrong-kinds"), true, {}, false, "nok1"},
        FaultCase{"IntervalTwoToThe31", fault("int-2-31"), true, {}, false, "nok1"},
        FaultCase{"BadClockText", fault("bad-clock"), true, {}, false, "nok1"},
        // A code 1 whose version cannot be read still counts; a sign-in fails on it.
        FaultCase{"VersionTwoToThe31", fault("min-version-2-31"), true, {}, true, {}, 5, false},
        FaultCase{"Status500", {{"status", 500}}, false, "nok7", false, "nok1"},
        FaultCase{"Status404ReadLikeAnyReply", {{"status", 404}}, true, {}, true, {}},
        FaultCase{"Redirect", fault("redirect"), false, "nok7", false, "nok1"},
        FaultCase{"DroppedConnection", fault("drop"), false, "nok7", false, "nok1"},
        FaultCase{"NeverAnswers", fault("hang"), false, "nok7", false, "nok1", 1},
        FaultCase{"AnswersTooLate", {{"delay", 3}}, false, "nok7", false, "nok1", 1},
        FaultCase{"ExpiredCertificate", {{"cert", "expired"}}, false, "nok7", false, "nok1"},
        FaultCase{"UntrustedSelfSignedCertificate", {{"cert", "self-signed"}}, false, "nok7", false, "nok1"},
        FaultCase{"CertificateForAnotherHost", {{"cert", "wrong-host"}}, false, "nok7", false, "nok1"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

class LiveTransport : public LiveSync {
protected:
    // A folder of hashed certificate links holding the given certificates, as the system store is.
    QString certificateFolder(const QStringList& certificates) {
        const QString folder = dirs.path() + QStringLiteral("/store%1").arg(folders++);
        QDir().mkpath(folder);
        for (int i = 0; i < certificates.size(); ++i)
            QFile::copy(certificates[i], folder + QStringLiteral("/cert%1.pem").arg(i));
        QProcess rehash;
        rehash.start(QStringLiteral("openssl"), {QStringLiteral("rehash"), folder});
        rehash.waitForFinished(10000);
        return folder;
    }
    platform::HttpReply postCheck(platform::http::CurlHttpTransport& transport, const QString& caFile) {
        platform::HttpRequest request;
        request.url = server().url().toUtf8() + "/desktopapp/restapi.php";
        request.body = "c=fHw%3D&a=Y2hlY2tfY29ubmVjdGlvbg%3D%3D&p=";
        request.caFile = caFile;
        return transport.post(request);
    }

    QTemporaryDir dirs;
    int folders = 0;
};

TEST_F(LiveTransport, TrustsTheSystemStoreAndTheExtraCaFileTogether) {
    const QString unrelated = server().certificate(QStringLiteral("self-signed"));
    // The server's CA only in the "system" store, an unrelated extra CA file: trusted.
    platform::http::CurlHttpTransport systemTrusts({certificateFolder({server().caFile()})});
    EXPECT_EQ(postCheck(systemTrusts, unrelated).status, 200);
    // The server's CA only in the extra file, an unrelated system store: trusted.
    platform::http::CurlHttpTransport extraTrusts({certificateFolder({unrelated})});
    EXPECT_EQ(postCheck(extraTrusts, server().caFile()).status, 200);
    // In neither: refused.
    platform::http::CurlHttpTransport noneTrusts({certificateFolder({unrelated})});
    EXPECT_THROW(postCheck(noneTrusts, unrelated), platform::TransportError);
    // The agent's own system store does not know the demo CA.
    platform::http::CurlHttpTransport systemOnly;
    EXPECT_THROW(postCheck(systemOnly, {}), platform::TransportError);
}

TEST_F(LiveTransport, AMissingCaFileIsAClearFailure) {
    platform::http::CurlHttpTransport transport;
    try {
        postCheck(transport, QStringLiteral("/nonexistent/ca.pem"));
        FAIL() << "no error";
    } catch (const platform::TransportError& error) {
        EXPECT_NE(std::string(error.what()).find("CA file"), std::string::npos) << error.what();
    }
}

TEST_F(LiveTransport, ARedirectIsNotFollowed) {
    server().answer(QStringLiteral("all"), {{"fault", "redirect"}});
    platform::http::CurlHttpTransport transport;
    EXPECT_EQ(postCheck(transport, server().caFile()).status, 302);
    EXPECT_EQ(server().control({{"op", "status"}})[QStringLiteral("redirects_followed")].toInt(), 0);
}

TEST_F(LiveTransport, TheServerCheckedTheWireFormByteForByte) {
    // The demo server answers "5" to a request whose headers or encoding differ from the agent's.
    const qsizetype logBefore = server().log().size();
    const QString reserved = QStringLiteral(" ~!*'();:@&=+$,/?#[] Žltý kôň 🙂");
    addActivity(QString::fromUtf8("x").repeated(57) + reserved);
    complete(ButtonSendActClick);
    EXPECT_EQ(screen().LabelOznam, QStringLiteral("ok3"));
    EXPECT_FALSE(server().log().mid(logBefore).contains(QStringLiteral("ENVELOPE")));
}

} // namespace
