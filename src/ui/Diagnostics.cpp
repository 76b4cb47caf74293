/*
 * Turns on diagnostics mode from a key chord in the status memo, opens the diagnostics window
 * after reloading the settings and activities grids, and builds a plain-text snapshot of the
 * agent's state for the clipboard. The key-down handler only reveals the DEBUG and COPY buttons
 * and sets debugMode, and those two buttons lead to the click handlers here. DebugInfoDump reads
 * agent.state and agent.timers through const references and changes neither. Of the credentials it
 * lists only kodf and login.
 */
#include "ui/Diagnostics.h"

#include "app/ErrorNote.h"
#include "app/TimeBase.h"
#include "store/Grids.h"

#include <QStringList>

namespace orvex::ui {
namespace {

// Writes true as "-1" and false as "0"; every flag line of the dump uses this form.
QString flag(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Passes through the time base's text form, so every date-time line of the dump is formatted the
// same way.
QString dateTime(app::TDateTime value) {
    return app::timebase::dateTimeText(value);
}

} // namespace

// Runs on every key-down in the memo and checks the held keys itself: F6 and Control are both
// needed, plus Alt or Shift. Ctrl+F6 alone, or Shift+F6 without Control, returns with nothing
// changed. TrayShow1Click is what turns the mode off again.
void FrameMonStatus1CustomtextMemo1KeyDown(app::Agent& agent) {
    platform::Desktop& desktop = agent.ports.desktop;
    // Ctrl+Alt+F6 switches to a virtual terminal on most X servers and desktops, which keep it from
    // the program; Ctrl+Shift+F6 reaches it everywhere.
    if (!desktop.isKeyDown(platform::LiveKey::F6) || !desktop.isKeyDown(platform::LiveKey::Control) ||
        !(desktop.isKeyDown(platform::LiveKey::Alt) || desktop.isKeyDown(platform::LiveKey::Shift)))
        return;
    // Only the screen model changes here; the two buttons appear when the host next renders the
    // model.
    agent.screen.ButtonDebugVisible = true;
    agent.screen.ButtonInfoVisible = true;
    agent.state.mode.debugMode = true;
}

void FrameMonStatus1ButtonDebugClick(app::Agent& agent) {
    // If the settings refresh throws, the activities refresh is skipped. Any failure is noted
    // under the store category and shown as a message.
    try {
        store::RefreshSettingsGrid(agent);
        store::RefreshActivitiesGrid(agent);
    } catch (...) {
        app::NoteError(agent, app::lcStore());
        agent.ports.dialogs.showMessage(QStringLiteral("Error while loading settings and activities."));
    }
    // The window swap happens even after a failed refresh, so the diagnostics window can open with
    // stale grids.
    agent.screen.Form480Visible = false;
    agent.screen.DebugFormVisible = true;
}

// Gives an empty string when no message is stored, and otherwise "at category: message". For
// example, at "10:15:00", category "db" and message "busy" give "10:15:00 db: busy".
QString lastErrorText(const app::LastError& last) {
    if (last.message.isEmpty())
        return {};
    return last.at + QLatin1Char(' ') + last.category + QStringLiteral(": ") + last.message;
}

// Turns each entry of the list into one line of text. Numbers go through arg, flags through flag
// and date-times through dateTime.
QString DebugInfoDump(const app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    const app::Timers& t = agent.timers;
    // Separates the groups of the dump: credentials, mode, timers, settings, schedule, records,
    // startup, tray and last error.
    const QString sep = QStringLiteral("----");
    // The dump lists its lines in this order and ends with the last error and a lone "." line. The
    // timer lines show 1 or 0 for enabled or disabled, unlike the "-1" used by the flag lines.
    const QStringList lines{
        QStringLiteral("DEBUG INFO"),
        QStringLiteral("=========="),
        QStringLiteral("kodf: ") + s.credentials.kodf,
        QStringLiteral("login: ") + s.credentials.login,
        sep,
        QStringLiteral("secNow: %1").arg(s.schedule.secNow),
        QStringLiteral("status: ") + s.mode.status,
        QStringLiteral("inactive: ") + flag(s.mode.inactive),
        QStringLiteral("Problemos: ") + flag(s.startup.Problemos),
        QStringLiteral("debugMode: ") + flag(s.mode.debugMode),
        QStringLiteral("KB_aktivita: ") + flag(s.input.KB_aktivita),
        sep,
        QStringLiteral("focustimer: %1").arg(t.FocusCheckTimer.enabled() ? 1 : 0),
        QStringLiteral("mastertimer: %1").arg(t.SekundovyTimer.enabled() ? 1 : 0),
        QStringLiteral("gultimer: %1").arg(t.GulickovyTimer.enabled() ? 1 : 0),
        sep,
        QStringLiteral("focus_interval: %1").arg(s.settings.focus_interval),
        QStringLiteral("change_act_after: %1").arg(s.settings.change_act_after),
        QStringLiteral("min_act_length: %1").arg(s.settings.min_act_length),
        QStringLiteral("inactivity_after: %1").arg(s.settings.inactivity_after),
        QStringLiteral("dwnl_set_interval: %1").arg(s.settings.dwnl_set_interval),
        QStringLiteral("send_act_interval: %1").arg(s.settings.send_act_interval),
        QStringLiteral("wait_after_error: %1").arg(s.settings.wait_after_error),
        QStringLiteral("rest_timeout: %1").arg(s.settings.rest_timeout),
        QStringLiteral("user_jazyk: ") + s.settings.user_jazyk,
        QStringLiteral("prac_cas_od: %1").arg(s.settings.prac_cas_od),
        QStringLiteral("prac_cas_do: %1").arg(s.settings.prac_cas_do),
        QStringLiteral("cut_after_praccas: %1").arg(s.settings.cut_after_praccas),
        QStringLiteral("workhours: ") + flag(s.mode.workhours),
        QStringLiteral("workhours_just_ended: ") + flag(s.mode.workhours_just_ended),
        QStringLiteral("offhours_just_ended: ") + flag(s.mode.offhours_just_ended),
        QStringLiteral("wait_for_lastact: ") + flag(s.mode.wait_for_lastact),
        QStringLiteral("last_counted_time: %1").arg(s.mode.last_counted_time),
        QStringLiteral("inactivityCount: %1").arg(s.mode.inactivityCount),
        QStringLiteral("paused_until: %1").arg(s.pause.paused_until),
        QStringLiteral("just_paused: ") + flag(s.pause.just_paused),
        sep,
        QStringLiteral("NextSendActTime: %1").arg(s.schedule.NextSendActTime),
        QStringLiteral("NextGetSettingsTime: %1").arg(s.schedule.NextGetSettingsTime),
        QStringLiteral("sendingChannelIsFree: ") + flag(s.schedule.sendingChannelIsFree),
        sep,
        QStringLiteral("actual_focussed_app_start: ") + dateTime(s.records.actual_focussed_app_start),
        QStringLiteral("actual_focussed_app_stop: ") + dateTime(s.records.actual_focussed_app_stop),
        QStringLiteral("actual_focussed_app_count: %1").arg(s.records.actual_focussed_app_count),
        QStringLiteral("prepared_activity_start: ") + dateTime(s.records.prepared_activity_start),
        QStringLiteral("prepared_activity_stop: ") + dateTime(s.records.prepared_activity_stop),
        QStringLiteral("prepared_activity_length: %1").arg(s.records.prepared_activity_length),
        QStringLiteral("buffered_activity_start: ") + dateTime(s.records.buffered_activity_start),
        QStringLiteral("buffered_activity_stop: ") + dateTime(s.records.buffered_activity_stop),
        QStringLiteral("buffered_activity_length: %1").arg(s.records.buffered_activity_length),
        sep,
        QStringLiteral("SplashPhase: %1").arg(s.startup.SplashPhase),
        QStringLiteral("dalsiFrame: ") + s.startup.dalsiFrame,
        QStringLiteral("changedFrom: ") + s.startup.changedFrom,
        QStringLiteral("B1Clicked: ") + flag(s.startup.B1Clicked),
        sep,
        QStringLiteral("IconToGreen: ") + flag(s.tray.IconToGreen),
        QStringLiteral("RedDot: ") + flag(s.tray.RedDot),
        QStringLiteral("swappedIcon: %1").arg(s.tray.swappedIcon),
        QStringLiteral("DefaultIconPath: ") + s.tray.DefaultIconPath,
        QStringLiteral("GreenIconPath: ") + s.tray.GreenIconPath,
        QStringLiteral("RedIconPath: ") + s.tray.RedIconPath,
        sep,
        QStringLiteral("last_error: ") + lastErrorText(s.lastError),
        QStringLiteral("."),
    };
    // Every line, the closing "." included, gets a CR LF, so the text ends with a line break.
    QString dump;
    for (const QString& line : lines)
        dump += line + QStringLiteral("\r\n");
    return dump;
}

// Copies the dump to the clipboard through the dialogs port; nothing in the agent changes.
void FrameMonStatus1ButtonInfoClick(app::Agent& agent) {
    agent.ports.dialogs.setClipboardText(DebugInfoDump(agent));
}

} // namespace orvex::ui
