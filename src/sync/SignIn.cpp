#include "sync/SignIn.h"

#include "app/ErrorNote.h"
#include "app/Now.h"
#include "app/StatusPanel.h"
#include "store/Statements.h"
#include "sync/ApplySettingsReply.h"
#include "sync/ConRetry.h"
#include "sync/DueTimes.h"
#include "sync/PostAction.h"
#include "sync/RestTimeouts.h"
#include "sync/SendingChannel.h"
#include "sync/ServerOperation.h"

namespace orvex::sync {
namespace {

enum class Outcome { Done, Failed, Unreachable };

// The message a failed sign-in shows for its code; codes 1 and 2 have their own steps.
const CodeNotice<const QString*> kSignInMessages[] = {
    {"3", &kAccessDenied},
    {"4", &kServerDatabaseProblem},
    {"5", &kWrongOrMissingData},
    {"6", &kUnknownServerDatabaseProblem},
};

Outcome outcomeOf(const PostOutcome& posted) {
    if (!posted.failed())
        return Outcome::Done;
    return posted.serverUnreachable() ? Outcome::Unreachable : Outcome::Failed;
}

// The sign-in's reply; every failure sets Problemos and RedDot.
Outcome signIn(app::Agent& agent, const PostOutcome& posted) {
    app::MonitorState& s = agent.state;
    Outcome outcome = outcomeOf(posted);
    if (outcome == Outcome::Done) {
        const QString& Response = posted.response;
        try {
            if (Response == QLatin1String("1")) {
                ApplySettingsReply(agent, posted.reply);
                store::sql_update_credentials(agent.db, s.credentials.kodf, s.credentials.login,
                                              s.credentials.orvexkey);
                s.startup.dalsiFrame = app::words::FrameMonStatus;
            } else if (Response == QLatin1String("2")) {
                agent.ports.dialogs.showMessage(kWrongLoginData);
                s.startup.dalsiFrame = app::words::FrameLogin;
            } else {
                s.startup.Problemos = true;
                s.tray.RedDot = true;
                if (const QString* const* message = noticeOfCode<const QString*>(kSignInMessages, Response))
                    agent.ports.dialogs.showMessage(**message);
            }
            return Outcome::Done;
        } catch (...) {
            app::NoteError(agent, app::lcSync());
            outcome = Outcome::Failed;
        }
    }
    s.startup.Problemos = true;
    s.tray.RedDot = true;
    return outcome;
}

Outcome checkConnection(app::Agent& agent, const PostOutcome& posted) {
    const Outcome outcome = outcomeOf(posted);
    if (outcome != Outcome::Done || posted.response != QLatin1String("1"))
        agent.state.startup.Problemos = true;
    return outcome;
}

void tail(app::Agent& agent, Outcome outcome) {
    app::MonitorState& s = agent.state;
    if (s.startup.Problemos) {
        agent.screen.LabelSplashStatus = kConnectionProblemText;
        if (outcome == Outcome::Unreachable)
            ScheduleConRetry(agent);
        return;
    }
    setDueTime(agent, s.schedule.NextGetSettingsTime, s.schedule.NextGetSettingsWait,
               std::int64_t(app::SecondOfDayNow(agent)) + s.settings.dwnl_set_interval, 1800);
    s.tray.RedDot = false;
    s.startup.SplashPhase = 4;
    agent.timers.TimerSplash.setEnabled(true);
    s.startup.changedFrom = app::words::FrameSplash;
    app::run(agent, agent.handlers.Button4Click);
}

} // namespace

void Button3Click(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    if (!s.schedule.sendingChannelIsFree) {
        // A request is in flight. A CON step's own goes on to the end of its chain; after a settings
        // download or an upload, this step runs again once the channel is free (the master tick sees to it).
        if (!s.schedule.ConInFlight)
            s.schedule.ConWaitsForChannel = true;
        return;
    }
    s.schedule.ConWaitsForChannel = false;
    // Each attempt starts afresh: an earlier failure does not decide this one.
    s.startup.Problemos = false;
    CancelConRetry(agent);
    app::StartBlink(agent);
    agent.screen.LabelSplashStatus = kConnectingText;

    const bool complete =
        !s.credentials.kodf.isEmpty() && !s.credentials.login.isEmpty() && !s.credentials.orvexkey.isEmpty();
    try {
        SetRestTimeouts(agent);
    } catch (...) {
        app::NoteError(agent, app::lcSync());
        s.startup.Problemos = true;
        if (complete)
            s.tray.RedDot = true;
        tail(agent, Outcome::Failed);
        return;
    }

    SendingChannel channel(s.schedule);
    s.schedule.ConInFlight = true;
    const QString c = complete ? credentialText(s.credentials) : QStringLiteral("||");
    const QString a = complete ? QStringLiteral("login") : QStringLiteral("check_connection");
    PostAction(agent, c, a, QString(), [&agent, complete](PostOutcome& posted) {
        const SendingChannel replyHolds(agent.state.schedule);
        agent.state.schedule.ConInFlight = false;
        app::NoteError(agent, app::lcSync(), posted.error);
        tail(agent, complete ? signIn(agent, posted) : checkConnection(agent, posted));
    });
    channel.passToReply();
}

} // namespace orvex::sync
