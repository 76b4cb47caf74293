#include "sync/SettingsDownload.h"

#include "app/ErrorNote.h"
#include "app/StatusPanel.h"
#include "store/Grids.h"
#include "sync/ActivityUpload.h"
#include "sync/ApplySettingsReply.h"
#include "sync/DueTimes.h"
#include "sync/PostAction.h"
#include "sync/SendingChannel.h"
#include "sync/ServerOperation.h"

namespace orvex::sync {
namespace {

using app::Text;

constexpr CodeNotice<Text> kDownloadCodes[] = {
    {"2", Text::preklad_g2_nok2},
    {"3", Text::preklad_g2_nok3},
    {"4", Text::preklad_g2_nok4},
    {"5", Text::preklad_g2_nok5},
};
constexpr FailureNotices kDownloadNotices{Text::preklad_g2_nok1, kDownloadCodes};

} // namespace

void ButtonGetSettingsClick(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    if (waitsForNextDay(agent, s.schedule.NextGetSettingsTime, s.schedule.NextGetSettingsWait)) {
        // Not due before tomorrow; the master tick's turn goes to an upload that is due.
        if (isDue(agent, s.schedule.NextSendActTime, s.schedule.NextSendActWait))
            ButtonSendActClick(agent);
        return;
    }

    SendingChannel channel(s.schedule);
    setDueTime(agent, s.schedule.NextGetSettingsTime, s.schedule.NextGetSettingsWait,
               std::int64_t(s.schedule.secNow) + s.settings.dwnl_set_interval, s.settings.dwnl_set_interval);
    app::StartBlink(agent);
    PostAction(agent, credentialText(s.credentials), QStringLiteral("getsettings"), QString(),
               [&agent](PostOutcome& posted) { SettingsReplyArrived(agent, posted); });
    channel.passToReply();
}

void SettingsReplyArrived(app::Agent& agent, PostOutcome& posted) {
    const auto failed = [&agent](const QString* notice) { app::EnterSettingsFailedDisplay(agent, notice); };
    HandleOperationReply(agent, posted, {kDownloadNotices, failed, [&agent, &posted, &failed] {
                                             try {
                                                 ApplySettingsReply(agent, posted.reply);
                                             } catch (...) {
                                                 app::NoteError(agent, app::lcSync());
                                                 failed(&agent.state.texts[Text::preklad_g2_nok1]);
                                                 return;
                                             }
                                             app::EnterSettingsReceivedDisplay(agent);
                                             if (agent.state.mode.debugMode)
                                                 store::RefreshSettingsGrid(agent);
                                         }});
}

} // namespace orvex::sync
