#include "ui/Diagnostics.h"

#include "app/TimeBase.h"
#include "store/Grids.h"

#include <QStringList>

namespace orvex::ui {
namespace {

QString flag(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString dateTime(app::TDateTime value) {
    return app::timebase::dateTimeText(value);
}

} // namespace

void FrameMonStatus1CustomtextMemo1KeyDown(app::Agent& agent) {
    platform::Desktop& desktop = agent.ports.desktop;
    // Ctrl+Alt+F6 switches to a virtual terminal on most X servers and desktops, which keep it from
    // the program; Ctrl+Shift+F6 reaches it everywhere.
    if (!desktop.isKeyDown(platform::LiveKey::F6) || !desktop.isKeyDown(platform::LiveKey::Control) ||
        !(desktop.isKeyDown(platform::LiveKey::Alt) || desktop.isKeyDown(platform::LiveKey::Shift)))
        return;
    agent.screen.ButtonDebugVisible = true;
    agent.screen.ButtonInfoVisible = true;
    agent.state.debugMode = true;
}

void FrameMonStatus1ButtonDebugClick(app::Agent& agent) {
    try {
        store::RefreshSettingsGrid(agent);
        store::RefreshActivitiesGrid(agent);
    } catch (...) {
        agent.ports.dialogs.showMessage(QStringLiteral("Error while loading settings and activities."));
    }
    agent.screen.Form480Visible = false;
    agent.screen.DebugFormVisible = true;
}

QString DebugInfoDump(const app::Agent& agent) {
    const app::MonitorState& s = agent.state;
    const app::Timers& t = agent.timers;
    const QString sep = QStringLiteral("----");
    const QStringList lines{
        QStringLiteral("DEBUG INFO"),
        QStringLiteral("=========="),
        QStringLiteral("kodf: ") + s.kodf,
        QStringLiteral("login: ") + s.login,
        sep,
        QStringLiteral("secNow: %1").arg(s.secNow),
        QStringLiteral("status: ") + s.status,
        QStringLiteral("inactive: ") + flag(s.inactive),
        QStringLiteral("Problemos: ") + flag(s.Problemos),
        QStringLiteral("debugMode: ") + flag(s.debugMode),
        QStringLiteral("KB_aktivita: ") + flag(s.KB_aktivita),
        sep,
        QStringLiteral("focustimer: %1").arg(t.FocusCheckTimer.enabled() ? 1 : 0),
        QStringLiteral("mastertimer: %1").arg(t.SekundovyTimer.enabled() ? 1 : 0),
        QStringLiteral("gultimer: %1").arg(t.GulickovyTimer.enabled() ? 1 : 0),
        sep,
        QStringLiteral("focus_interval: %1").arg(s.focus_interval),
        QStringLiteral("change_act_after: %1").arg(s.change_act_after),
        QStringLiteral("min_act_length: %1").arg(s.min_act_length),
        QStringLiteral("inactivity_after: %1").arg(s.inactivity_after),
        QStringLiteral("dwnl_set_interval: %1").arg(s.dwnl_set_interval),
        QStringLiteral("send_act_interval: %1").arg(s.send_act_interval),
        QStringLiteral("wait_after_error: %1").arg(s.wait_after_error),
        QStringLiteral("rest_timeout: %1").arg(s.rest_timeout),
        QStringLiteral("user_jazyk: ") + s.user_jazyk,
        QStringLiteral("prac_cas_od: %1").arg(s.prac_cas_od),
        QStringLiteral("prac_cas_do: %1").arg(s.prac_cas_do),
        QStringLiteral("cut_after_praccas: %1").arg(s.cut_after_praccas),
        QStringLiteral("workhours: ") + flag(s.workhours),
        QStringLiteral("workhours_just_ended: ") + flag(s.workhours_just_ended),
        QStringLiteral("offhours_just_ended: ") + flag(s.offhours_just_ended),
        QStringLiteral("wait_for_lastact: ") + flag(s.wait_for_lastact),
        QStringLiteral("last_counted_time: %1").arg(s.last_counted_time),
        QStringLiteral("inactivityCount: %1").arg(s.inactivityCount),
        QStringLiteral("paused_until: %1").arg(s.paused_until),
        QStringLiteral("just_paused: ") + flag(s.just_paused),
        sep,
        QStringLiteral("NextSendActTime: %1").arg(s.NextSendActTime),
        QStringLiteral("NextGetSettingsTime: %1").arg(s.NextGetSettingsTime),
        QStringLiteral("sendingChannelIsFree: ") + flag(s.sendingChannelIsFree),
        sep,
        QStringLiteral("actual_focussed_app_start: ") + dateTime(s.actual_focussed_app_start),
        QStringLiteral("actual_focussed_app_stop: ") + dateTime(s.actual_focussed_app_stop),
        QStringLiteral("actual_focussed_app_count: %1").arg(s.actual_focussed_app_count),
        QStringLiteral("prepared_activity_start: ") + dateTime(s.prepared_activity_start),
        QStringLiteral("prepared_activity_stop: ") + dateTime(s.prepared_activity_stop),
        QStringLiteral("prepared_activity_length: %1").arg(s.prepared_activity_length),
        QStringLiteral("buffered_activity_start: ") + dateTime(s.buffered_activity_start),
        QStringLiteral("buffered_activity_stop: ") + dateTime(s.buffered_activity_stop),
        QStringLiteral("buffered_activity_length: %1").arg(s.buffered_activity_length),
        sep,
        QStringLiteral("SplashPhase: %1").arg(s.SplashPhase),
        QStringLiteral("dalsiFrame: ") + s.dalsiFrame,
        QStringLiteral("changedFrom: ") + s.changedFrom,
        QStringLiteral("B1Clicked: ") + flag(s.B1Clicked),
        sep,
        QStringLiteral("IconToGreen: ") + flag(s.IconToGreen),
        QStringLiteral("RedDot: ") + flag(s.RedDot),
        QStringLiteral("swappedIcon: %1").arg(s.swappedIcon),
        QStringLiteral("DefaultIconPath: ") + s.DefaultIconPath,
        QStringLiteral("GreenIconPath: ") + s.GreenIconPath,
        QStringLiteral("RedIconPath: ") + s.RedIconPath,
        QStringLiteral("."),
    };
    QString dump;
    for (const QString& line : lines)
        dump += line + QStringLiteral("\r\n");
    return dump;
}

void FrameMonStatus1ButtonInfoClick(app::Agent& agent) {
    agent.ports.dialogs.setClipboardText(DebugInfoDump(agent));
}

} // namespace orvex::ui
