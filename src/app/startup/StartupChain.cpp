#include "app/startup/StartupChain.h"

#include "app/Checked.h"
#include "app/ErrorNote.h"
#include "app/Now.h"
#include "app/StatusPanel.h"
#include "store/DataFileDamage.h"
#include "store/Statements.h"

#include <algorithm>
#include <exception>
#include <functional>

namespace orvex::app {
namespace {

const QString kAlreadyRunning = QStringLiteral("Orvex Desktop App is already running.");
const QString kWaitingForKeyring = QStringLiteral("Waiting for the desktop keyring ... (sign-in in %1 s)");
const QString kKeyCannotBeOpened =
    QStringLiteral("The stored sign-in cannot be opened on this computer. Please sign in again.");

void showSplashStatus(Agent& agent, const QString& text) {
    agent.screen.LabelSplashStatus = text;
}

// A step that could not read the data file: its failure text, followed by what is wrong with the file
// where the file itself is at fault, so that the user knows it is damaged and which way. The whole cause
// goes to the standard error for whoever helps.
void showStepFailure(Agent& agent, const QString& failureText) {
    const QString damage = store::describeDamage(agent.db);
    const QString text = damage.isEmpty() ? failureText : failureText + QStringLiteral(": ") + damage;
    showSplashStatus(agent, text);
    qCWarning(lcStartup, "%s (%s)", qUtf8Printable(text), qUtf8Printable(agent.state.lastError.message));
}

// The shape of the MDB and CRED steps: `load` reads the step's row; an error it lets through sets
// Problemos and is kept as the last error, and a failed step shows `failureText` with the damage the data
// file shows, if any. Whether the chain goes on.
bool runSplashStep(Agent& agent, const QString& failureText, const std::function<void()>& load) {
    MonitorState& s = agent.state;
    try {
        load();
    } catch (...) {
        NoteError(agent, lcStartup());
        s.startup.Problemos = true;
    }
    if (s.startup.Problemos) {
        showStepFailure(agent, failureText);
        return false;
    }
    return true;
}

// Whether the wait for the sealing key has run out. A clock set back behind the wait's start ends it too,
// so that no change of the clock makes it endless.
bool sealingKeyWaitIsOver(const Agent& agent) {
    const std::int64_t now = UnixNow(agent);
    const std::int64_t ends = agent.state.startup.sealingKeyWaitEnds;
    return now >= ends || now < ends - kSealingKeyWaitSeconds;
}

void showSealingKeyWait(Agent& agent) {
    const std::int64_t left = agent.state.startup.sealingKeyWaitEnds - UnixNow(agent);
    showSplashStatus(agent,
                     kWaitingForKeyring.arg(std::clamp<std::int64_t>(left, 0, kSealingKeyWaitSeconds)));
}

// Whether CRED waits (on) for a sealing key that cannot be reached now: only for one that may answer soon
// (a locked keyring at log-in, one slow to answer), and only until the wait runs out; no key is made
// meanwhile. A keyring that cannot be reached at all (no session bus) is not waited for.
bool waitsForSealingKey(Agent& agent, bool mayAnswerSoon) {
    StartupProgress& progress = agent.state.startup;
    if (mayAnswerSoon && progress.sealingKeyWait == SealingKeyWait::NotWaiting) {
        progress.sealingKeyWait = SealingKeyWait::Waiting;
        progress.sealingKeyWaitEnds = UnixNow(agent) + kSealingKeyWaitSeconds;
    }
    if (mayAnswerSoon && progress.sealingKeyWait == SealingKeyWait::Waiting && !sealingKeyWaitIsOver(agent))
        return true;
    progress.sealingKeyWait = SealingKeyWait::Over;
    progress.sealingKeyWaitEnds = 0;
    return false;
}

// The splash says how long the wait may last, and the step is tried again.
void waitForSealingKey(Agent& agent) {
    showSealingKeyWait(agent);
    agent.state.startup.CredRetryAt = UnixNow(agent) + kCredRetrySeconds;
    if (agent.timers.CredRetryTimer != nullptr)
        agent.timers.CredRetryTimer->setEnabled(true);
}

// The stored sign-in cannot be used here (the key it was sealed under is gone, or was not reached in
// time): it counts as absent, and the sign-in panel asks for it with the company and login filled in and
// a line saying why. Signing in seals it, and the account's waiting rows, again.
void offerSignInAgain(Agent& agent, const std::exception_ptr& cause) {
    MonitorState& s = agent.state;
    NoteError(agent, lcStartup(), cause);
    s.credentials.orvexkey.clear();
    agent.screen.EditCompany = s.credentials.kodf;
    agent.screen.EditLogin = s.credentials.login;
    agent.screen.LabelLoginNote = kKeyCannotBeOpened;
}

// Whether another copy holds this user's session. A check that cannot be made is reported and does not
// stop the start: nobody is kept from monitoring by a missing runtime directory.
bool anotherCopyRuns(Agent& agent) {
    try {
        return !agent.ports.instance.claim();
    } catch (const std::exception& error) {
        agent.ports.dialogs.reportError(QString::fromUtf8(error.what()));
        return false;
    }
}

void runCon(Agent& agent) {
    if (agent.handlers.Button3Click != nullptr)
        agent.handlers.Button3Click(agent);
    else
        ConnectionUnavailable(agent);
}

} // namespace

void FormCreate(Agent& agent) {
    // One copy for each user's session; copies of other users and sessions do not count.
    if (anotherCopyRuns(agent)) {
        agent.ports.dialogs.showMessage(kAlreadyRunning);
        agent.screen.TerminateRequested = true;
        return;
    }
    MonitorState& s = agent.state;
    s.settings.thisAppVersion = kThisAppVersion;
    s.settings.min_version_allowed = 9999;
    s.records.buffered_activity_length = 0;
    s.mode.workhours = false;
    s.mode.workhours_just_ended = false;
    s.mode.offhours_just_ended = false;
    s.mode.wait_for_lastact = false;
    s.mode.last_counted_time = toInt32(UnixNow(agent));
    s.mode.status.clear();
    s.tray.DefaultIconPath = kIconGrey;
    s.tray.GreenIconPath = kIconGreyGreenDot;
    s.tray.RedIconPath = kIconGreyRedDot;
    if (!s.desktop.canRecord())
        SetTrayIconFile(agent, s.tray.DefaultIconPath);
    s.schedule.NextSendActTime = SecondOfDayNow(agent);
    s.schedule.NextGetSettingsTime = 10;
    s.schedule.sendingChannelIsFree = true;
    s.tray.RedDot = false;
    s.tray.memo1_line1.clear();
    s.tray.memo1_line2.clear();
    s.tray.memo1_line3.clear();
    s.input.KB_aktivita = false;
    run(agent, agent.handlers.InstallHook);
    s.pause.paused_until = 0;
    s.pause.just_paused = false;
}

void FormActivate(Agent& agent) {
    MonitorState& s = agent.state;
    s.startup.B1Clicked = false;
    s.startup.SplashPhase = 1;
    s.tray.IconToGreen = false;
    s.tray.swappedIcon = 0;
    s.mode.debugMode = false;
    s.mode.inactivityCount = 0;
    s.mode.inactive = false;
    // A new run of the chain starts without the failure of an earlier one.
    s.startup.Problemos = false;
    agent.timers.TimerSplash.setEnabled(true);
    s.records.actual_focussed_app_count = 0;
}

void TimerSplashTimer(Agent& agent) {
    MonitorState& s = agent.state;
    const int W = agent.screen.ShapeSplashWidth;
    if ((s.startup.SplashPhase == 1 && W < 93) || (s.startup.SplashPhase == 2 && W < 186) ||
        (s.startup.SplashPhase == 3 && W < 279) || (s.startup.SplashPhase == 4 && W < 464) ||
        s.startup.SplashPhase == 5)
        agent.screen.ShapeSplashWidth = W + 4;
    else
        agent.timers.TimerSplash.setEnabled(false);
    if (!s.startup.B1Clicked) {
        s.startup.B1Clicked = true;
        Button1Click(agent);
    }
    if (W > 463)
        Button5Click(agent);
}

void Button1Click(Agent& agent) {
    MonitorState& s = agent.state;
    showSplashStatus(agent, QStringLiteral("Loading libraries ..."));
    const bool loaded = runSplashStep(agent, QStringLiteral("Problem with loading libraries"), [&agent, &s] {
        store::Query settingsRow = store::sql_select_settings(agent.db);
        s.settings.focus_interval = settingsRow.fieldAsInteger("focus_interval");
        s.settings.change_act_after = settingsRow.fieldAsInteger("change_act_after");
        s.settings.min_act_length = settingsRow.fieldAsInteger("min_act_length");
        s.settings.inactivity_after = settingsRow.fieldAsInteger("inactivity_after");
        s.settings.dwnl_set_interval = settingsRow.fieldAsInteger("dwnl_set_interval");
        s.settings.send_act_interval = settingsRow.fieldAsInteger("send_act_interval");
        s.settings.wait_after_error = settingsRow.fieldAsInteger("wait_after_error");
        s.settings.rest_timeout = settingsRow.fieldAsInteger("rest_timeout");
        s.settings.user_jazyk = settingsRow.fieldAsText("user_jazyk");
        s.settings.prac_cas_od = settingsRow.fieldAsInteger("prac_cas_od");
        s.settings.prac_cas_do = settingsRow.fieldAsInteger("prac_cas_do");
        s.settings.cut_after_praccas = settingsRow.fieldAsInteger("cut_after_praccas");
        s.settings.server_url = settingsRow.fieldAsText("server_url");
        s.settings.ca_file = settingsRow.fieldAsText("ca_file");
    });
    if (!loaded)
        return;
    s.startup.SplashPhase = 2;
    agent.timers.TimerSplash.setEnabled(true);
    Button2Click(agent);
}

void Button2Click(Agent& agent) {
    MonitorState& s = agent.state;
    s.startup.CredRetryAt = 0;
    if (agent.timers.CredRetryTimer != nullptr)
        agent.timers.CredRetryTimer->setEnabled(false);
    showSplashStatus(agent, QStringLiteral("Loading login data ..."));
    agent.screen.LabelLoginNote.clear();
    std::exception_ptr keyProblem;
    bool keyMayAnswerSoon = false;
    const bool loaded = runSplashStep(agent, QStringLiteral("Problem with loading login data"), [&] {
        try {
            store::Query credentialsRow = store::sql_select_credentials(agent.db);
            s.credentials.kodf = credentialsRow.fieldAsText("kodf");
            s.credentials.login = credentialsRow.fieldAsText("login");
            s.credentials.orvexkey = credentialsRow.fieldAsText("orvexkey");
        } catch (const store::SealingKeyUnavailable& unavailable) {
            keyProblem = std::current_exception();
            keyMayAnswerSoon = unavailable.mayAnswerSoon();
        } catch (const store::UnsealError&) {
            // The key it was sealed under is gone (the file was copied here, the key file was lost).
            offerSignInAgain(agent, std::current_exception());
        }
    });
    if (keyProblem) {
        if (waitsForSealingKey(agent, keyMayAnswerSoon)) {
            waitForSealingKey(agent);
            return;
        }
        offerSignInAgain(agent, keyProblem);
    } else if (loaded) {
        s.startup.sealingKeyWait = SealingKeyWait::NotWaiting;
        s.startup.sealingKeyWaitEnds = 0;
    }
    if (!loaded)
        return;
    const bool complete =
        !s.credentials.kodf.isEmpty() && !s.credentials.login.isEmpty() && !s.credentials.orvexkey.isEmpty();
    s.startup.dalsiFrame = complete ? words::FrameMonStatus : words::FrameLogin;
    s.startup.SplashPhase = 3;
    agent.timers.TimerSplash.setEnabled(true);
    runCon(agent);
}

void CredRetryTimerTimer(Agent& agent) {
    const StartupProgress& progress = agent.state.startup;
    if (progress.CredRetryAt == 0)
        return;
    if (UnixNow(agent) >= progress.CredRetryAt || sealingKeyWaitIsOver(agent))
        Button2Click(agent);
    else
        showSealingKeyWait(agent);
}

void Button5Click(Agent& agent) {
    MonitorState& s = agent.state;
    ScreenModel& screen = agent.screen;
    agent.timers.TimerSplash.setEnabled(false);
    if (s.settings.thisAppVersion < s.settings.min_version_allowed) {
        agent.ports.dialogs.showMessage(s.texts[app::Text::preklad_please_update]);
        screen.TerminateRequested = true;
        return;
    }
    if (s.startup.dalsiFrame == words::FrameLogin) {
        screen.FrameLogin1Visible = true;
    } else if (s.startup.dalsiFrame == words::FrameMonStatus) {
        screen.FrameMonStatus1Visible = true;
        agent.timers.SekundovyTimer.setEnabled(true);
        screen.Pause1.Enabled = true;
        screen.Pause2.Enabled = true;
    }
    screen.FrameSplash1Visible = false;
}

void ConnectionUnavailable(Agent& agent) {
    agent.screen.LabelSplashStatus = QStringLiteral("Connecting to server ...");
    agent.state.startup.Problemos = true;
    agent.screen.LabelSplashStatus = QStringLiteral("Problem while connecting to server");
}

} // namespace orvex::app
