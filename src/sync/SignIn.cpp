#include "sync/SignIn.h"

#include "app/Now.h"
#include "app/StatusPanel.h"
#include "store/Statements.h"
#include "sync/ApplySettingsReply.h"
#include "sync/ConRetry.h"
#include "sync/DueTimes.h"
#include "sync/PostAction.h"
#include "sync/RestTimeouts.h"

namespace orvex::sync {
namespace {

enum class Outcome { Done, Failed, Unreachable };

const QString* messageForCode(const QString& code) {
    if (code == QLatin1String("3"))
        return &kAccessDenied;
    if (code == QLatin1String("4"))
        return &kServerDatabaseProblem;
    if (code == QLatin1String("5"))
        return &kWrongOrMissingData;
    if (code == QLatin1String("6"))
        return &kUnknownServerDatabaseProblem;
    return nullptr;
}

// Posts one request of the step; no reply at all, or a server that cannot serve, counts as unreachable.
Outcome post(app::Agent& agent, const QString& c, const QString& a, QString& Response, Reply& reply) {
    try {
        PostAction(agent, c, a, QString(), Response, reply);
        return Outcome::Done;
    } catch (const platform::TransportError&) {
        return Outcome::Unreachable;
    } catch (const ServerUnavailable&) {
        return Outcome::Unreachable;
    } catch (...) {
        return Outcome::Failed;
    }
}

// The sign-in; every failure sets Problemos and RedDot.
Outcome signIn(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    QString Response;
    Reply reply;
    Outcome outcome = post(agent, credentialText(s), QStringLiteral("login"), Response, reply);
    if (outcome == Outcome::Done) {
        try {
            if (Response == QLatin1String("1")) {
                ApplySettingsReply(agent, reply);
                store::sql_update_credentials(agent.db, s.kodf, s.login, s.orvexkey);
                s.dalsiFrame = app::words::FrameMonStatus;
            } else if (Response == QLatin1String("2")) {
                agent.ports.dialogs.showMessage(kWrongLoginData);
                s.dalsiFrame = app::words::FrameLogin;
            } else {
                s.Problemos = true;
                s.RedDot = true;
                if (const QString* message = messageForCode(Response))
                    agent.ports.dialogs.showMessage(*message);
            }
            return Outcome::Done;
        } catch (...) {
            outcome = Outcome::Failed;
        }
    }
    s.Problemos = true;
    s.RedDot = true;
    return outcome;
}

Outcome checkConnection(app::Agent& agent) {
    QString Response;
    Reply reply;
    const Outcome outcome =
        post(agent, QStringLiteral("||"), QStringLiteral("check_connection"), Response, reply);
    if (outcome != Outcome::Done || Response != QLatin1String("1"))
        agent.state.Problemos = true;
    return outcome;
}

} // namespace

void Button3Click(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    // Each attempt starts afresh: an earlier failure does not decide this one.
    s.Problemos = false;
    CancelConRetry(agent);
    app::StartBlink(agent);
    agent.screen.LabelSplashStatus = kConnectingText;

    const bool complete = !s.kodf.isEmpty() && !s.login.isEmpty() && !s.orvexkey.isEmpty();
    Outcome outcome = Outcome::Failed;
    bool timeoutsSet = true;
    try {
        SetRestTimeouts(agent);
    } catch (...) {
        timeoutsSet = false;
    }
    if (!timeoutsSet) {
        s.Problemos = true;
        if (complete)
            s.RedDot = true;
    } else {
        outcome = complete ? signIn(agent) : checkConnection(agent);
    }

    if (s.Problemos) {
        agent.screen.LabelSplashStatus = kConnectionProblemText;
        if (outcome == Outcome::Unreachable)
            ScheduleConRetry(agent);
        return;
    }
    setDueTime(agent, s.NextGetSettingsTime, s.NextGetSettingsWait,
               std::int64_t(app::SecondOfDayNow(agent)) + s.dwnl_set_interval, 1800);
    s.RedDot = false;
    s.SplashPhase = 4;
    agent.timers.TimerSplash.setEnabled(true);
    s.changedFrom = app::words::FrameSplash;
    app::run(agent, agent.handlers.Button4Click);
}

} // namespace orvex::sync
