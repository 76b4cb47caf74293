#include "tracking/MasterTick.h"

#include "app/Checked.h"
#include "app/Now.h"
#include "app/StatusPanel.h"
#include "tracking/ClockSetBack.h"
#include "tracking/DebugLabels.h"
#include "tracking/Flushes.h"
#include "tracking/InputActivity.h"
#include "tracking/MonitoringDisplays.h"
#include "tracking/WorkingHours.h"

namespace orvex::tracking {
namespace {

using app::checkedAdd;

// What one tick reads of the clock, once.
struct TickTime {
    app::TDateTime now;
    std::int64_t unix;
    std::int32_t secondOfDay;
};

void pausedBranch(app::Agent& agent, const TickTime& t) {
    app::MonitorState& s = agent.state;
    if (s.pause.just_paused) {
        // A pause chosen during a pause keeps the panel saved before the first one.
        if (agent.screen.Gulicka != app::clBlue)
            app::EnterPausedDisplay(agent);
        s.pause.just_paused = false;
    } else if (t.unix == s.pause.paused_until && agent.screen.Resume1.Enabled) {
        app::run(agent, agent.handlers.Resume1Click);
    }
}

// The previous monitoring tick lies more than the request time-out plus 3 seconds back, or the clock
// was set back behind it: the time between is not counted.
void stallCheck(app::Agent& agent, const TickTime& t) {
    app::MonitorState& s = agent.state;
    const bool gap = checkedAdd(checkedAdd(s.mode.last_counted_time, s.settings.rest_timeout), 3) < t.unix;
    if (!gap && !ClockStandsBeforeRecords(s, t.now))
        return;
    StallFlush(agent);
    ResetRecordLabels(agent);
    s.schedule.NextSendActTime = t.secondOfDay;
    s.schedule.NextGetSettingsTime = 10;
    // A request still in flight keeps the channel until its reply has been handled.
    if (!agent.ports.http.inFlight())
        s.schedule.sendingChannelIsFree = true;
}

void applyWorkingHours(app::MonitorState& s) {
    if (InsideWorkingHours(s.settings.prac_cas_od, s.settings.prac_cas_do, s.schedule.secNow)) {
        if (!s.mode.workhours)
            s.mode.offhours_just_ended = true;
        s.mode.workhours = true;
    } else {
        if (s.mode.workhours) {
            s.mode.workhours_just_ended = true;
            if (s.settings.cut_after_praccas == 0)
                s.mode.wait_for_lastact = true;
        }
        s.mode.workhours = false;
    }
}

void insideWorkingHours(app::Agent& agent, const TickTime& t) {
    app::MonitorState& s = agent.state;
    platform::Timer& sampler = agent.timers.FocusCheckTimer;
    // Activating the main window counts as input: it sets `inactive` false while the Inactive display
    // has the sampler off. Monitoring comes back with it, so that the two never disagree.
    const bool samplerLagsBehind = !s.mode.inactive && !sampler.enabled();
    if (!s.mode.inactive && s.mode.inactivityCount > s.settings.inactivity_after) {
        s.mode.inactive = true;
        sampler.setEnabled(false);
        IdleFlush(agent, t.unix);
        EnterInactiveDisplay(agent);
    } else if ((s.mode.inactive && s.mode.inactivityCount == 0) || s.mode.offhours_just_ended ||
               samplerLagsBehind) {
        s.mode.inactive = false;
        sampler.setEnabled(true);
        EnterWorkingDisplay(agent);
        if (s.mode.offhours_just_ended) {
            s.mode.offhours_just_ended = false;
            s.tray.DefaultIconPath = s.tray.RedDot ? app::kIconColorRedDot : app::kIconColor;
            app::SetTrayIconFile(agent, s.tray.DefaultIconPath);
        }
    }
    if (sampler.enabled()) {
        s.records.actual_focussed_app_count = checkedAdd(s.records.actual_focussed_app_count, 1);
        s.records.actual_focussed_app_stop = t.now;
        RoutineFlush(agent);
    }
}

// The working day is over: the sampler stops and no wait is pending.
void endWorkingDay(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    agent.timers.FocusCheckTimer.setEnabled(false);
    s.mode.workhours_just_ended = false;
    s.mode.wait_for_lastact = false;
}

// The off-hours display, which empties the records, and the grey tray icon.
void showOffHours(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    EnterOffHoursDisplay(agent);
    s.tray.DefaultIconPath = s.tray.RedDot ? app::kIconGreyRedDot : app::kIconGrey;
    app::SetTrayIconFile(agent, s.tray.DefaultIconPath);
}

void outsideWorkingHours(app::Agent& agent, const TickTime& t) {
    app::MonitorState& s = agent.state;
    if (s.mode.status.isEmpty()) {
        EnterOffHoursDisplay(agent);
    } else if (s.mode.wait_for_lastact && !s.mode.inactive &&
               s.mode.inactivityCount > s.settings.inactivity_after) {
        // Idle while waiting for the last activity: the user has left, so the activity ends at the last
        // input, as the idle flush has it, and the day ends now rather than at the next working hours.
        endWorkingDay(agent);
        IdleFlush(agent, t.unix);
        showOffHours(agent);
    } else if (s.mode.wait_for_lastact && !s.mode.inactive) {
        // The activity in progress may finish: the wait ends on the tick after a hand-over, when the
        // new focus has been counted change_act_after + 1 times.
        if (s.records.prepared_activity_length == 0 &&
            s.records.actual_focussed_app_count == checkedAdd(s.settings.change_act_after, 1)) {
            s.mode.workhours_just_ended = true;
            s.mode.wait_for_lastact = false;
        }
        s.records.actual_focussed_app_count = checkedAdd(s.records.actual_focussed_app_count, 1);
        s.records.actual_focussed_app_stop = t.now;
    } else if (s.mode.workhours_just_ended) {
        endWorkingDay(agent);
        EndOfDayFlush(agent, t.now);
        showOffHours(agent);
    }
}

// At most one request a tick; a due settings download goes before a due upload.
void startDueRequest(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    if (s.schedule.NextGetSettingsTime <= s.schedule.secNow && s.schedule.sendingChannelIsFree)
        app::run(agent, agent.handlers.ButtonGetSettingsClick);
    else if (s.schedule.NextSendActTime <= s.schedule.secNow && s.schedule.sendingChannelIsFree)
        app::run(agent, agent.handlers.ButtonSendActClick);
}

void monitoringBranch(app::Agent& agent, const TickTime& t) {
    app::MonitorState& s = agent.state;
    stallCheck(agent, t);
    s.schedule.secNow = t.secondOfDay;
    applyWorkingHours(s);
    if (s.mode.status != app::words::out_of_workhours)
        SampleInput(agent);
    if (s.mode.workhours)
        insideWorkingHours(agent, t);
    else
        outsideWorkingHours(agent, t);
    s.mode.last_counted_time = app::toInt32(t.unix);
    startDueRequest(agent);
    if (agent.screen.LabelOznam.isEmpty())
        agent.screen.LabelOznam = s.texts[app::Text::preklad_g2_ok1];
}

} // namespace

void SekundovyTimerTimer(app::Agent& agent) {
    const app::TDateTime now = app::Now(agent);
    const TickTime t{now, app::timebase::unixSeconds(now), app::timebase::secondOfDay(now)};
    // A run of the start-up chain that met a request in flight signs in once the channel is free.
    if (agent.state.schedule.ConWaitsForChannel && agent.state.schedule.sendingChannelIsFree)
        app::run(agent, agent.handlers.Button3Click);
    if (agent.state.pause.paused_until >= t.unix) {
        pausedBranch(agent, t);
        return;
    }
    // A timed pause whose last second no tick fell on (ticks may skip a second) ends on the first tick
    // after it, which then monitors as usual.
    if (agent.state.pause.paused_until != 0 && agent.screen.Resume1.Enabled)
        app::run(agent, agent.handlers.Resume1Click);
    monitoringBranch(agent, t);
}

} // namespace orvex::tracking
