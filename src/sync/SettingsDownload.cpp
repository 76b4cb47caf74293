#include "sync/SettingsDownload.h"

#include "app/StatusPanel.h"
#include "store/Grids.h"
#include "sync/ActivityUpload.h"
#include "sync/ApplySettingsReply.h"
#include "sync/DueTimes.h"
#include "sync/PostAction.h"
#include "sync/SendingChannel.h"
#include "sync/VersionGate.h"

namespace orvex::sync {
namespace {

// The notice for a failed download; null leaves the notice line as it is.
const QString* failureNotice(const app::MonitorState& s, bool getSettingsProblemos, const QString& code) {
    if (getSettingsProblemos || code.isEmpty())
        return &s.texts[app::Text::preklad_g2_nok1];
    if (code == QLatin1String("2"))
        return &s.texts[app::Text::preklad_g2_nok2];
    if (code == QLatin1String("3"))
        return &s.texts[app::Text::preklad_g2_nok3];
    if (code == QLatin1String("4"))
        return &s.texts[app::Text::preklad_g2_nok4];
    if (code == QLatin1String("5"))
        return &s.texts[app::Text::preklad_g2_nok5];
    return nullptr;
}

} // namespace

void ButtonGetSettingsClick(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    if (waitsForNextDay(agent, s.schedule.NextGetSettingsTime, s.schedule.NextGetSettingsWait)) {
        // Not due before tomorrow; the master tick's turn goes to an upload that is due.
        if (isDue(agent, s.schedule.NextSendActTime, s.schedule.NextSendActWait))
            ButtonSendActClick(agent);
        return;
    }

    SendingChannel channel(s);
    setDueTime(agent, s.schedule.NextGetSettingsTime, s.schedule.NextGetSettingsWait,
               std::int64_t(s.schedule.secNow) + s.settings.dwnl_set_interval, s.settings.dwnl_set_interval);
    app::StartBlink(agent);
    PostAction(agent, credentialText(s), QStringLiteral("getsettings"), QString(),
               [&agent](PostOutcome& posted) { SettingsReplyArrived(agent, posted); });
    channel.passToReply();
}

void SettingsReplyArrived(app::Agent& agent, PostOutcome& posted) {
    app::MonitorState& s = agent.state;
    const SendingChannel channel(s);
    const QString& rest_sets_response = posted.response;
    const bool getSettingsProblemos = posted.failed();
    if (VersionGateEndsProgram(agent))
        return;

    if (rest_sets_response != QLatin1String("1")) {
        app::EnterSettingsFailedDisplay(agent, failureNotice(s, getSettingsProblemos, rest_sets_response));
        return;
    }
    try {
        ApplySettingsReply(agent, posted.reply);
    } catch (...) {
        app::EnterSettingsFailedDisplay(agent, &s.texts[app::Text::preklad_g2_nok1]);
        return;
    }
    app::EnterSettingsReceivedDisplay(agent);
    if (s.mode.debugMode)
        store::RefreshSettingsGrid(agent);
}

} // namespace orvex::sync
