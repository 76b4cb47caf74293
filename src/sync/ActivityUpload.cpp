#include "sync/ActivityUpload.h"

#include "app/ErrorNote.h"
#include "app/Now.h"
#include "app/StatusPanel.h"
#include "store/Grids.h"
#include "store/Statements.h"
#include "sync/DueTimes.h"
#include "sync/PostAction.h"
#include "sync/RestTimeouts.h"
#include "sync/SendingChannel.h"
#include "sync/ServerOperation.h"

namespace orvex::sync {
namespace {

using app::Text;

constexpr CodeNotice<Text> kUploadCodes[] = {
    {"2", Text::preklad_g2_nok8},  {"3", Text::preklad_g2_nok9},  {"4", Text::preklad_g2_nok10},
    {"5", Text::preklad_g2_nok11}, {"6", Text::preklad_g2_nok12},
};
constexpr FailureNotices kUploadNotices{Text::preklad_g2_nok7, kUploadCodes};

void backOff(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    putOffDueTime(agent, s.schedule.NextSendActTime, s.schedule.NextSendActWait, s.settings.wait_after_error);
}

} // namespace

void ButtonSendActClick(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    if (waitsForNextDay(agent, s.schedule.NextSendActTime, s.schedule.NextSendActWait))
        return;

    SendingChannel channel(s.schedule);
    setDueTime(agent, s.schedule.NextSendActTime, s.schedule.NextSendActWait,
               std::int64_t(s.schedule.secNow) + s.settings.send_act_interval, s.settings.send_act_interval);
    if (!s.schedule.accepted_unstamped_porc.isEmpty()) {
        // The server has this row already: only its stamp is written, and this run sends nothing.
        try {
            store::sql_mark_sent(agent.db, s.schedule.accepted_unstamped_sent,
                                 s.schedule.accepted_unstamped_porc);
        } catch (...) {
            app::NoteError(agent, app::lcStore());
            backOff(agent);
            app::EnterUploadFailedDisplay(agent, &s.texts[Text::preklad_g2_nok7]);
            return;
        }
        s.schedule.accepted_unstamped_porc.clear();
        app::EnterRowUploadedDisplay(agent);
        return;
    }
    QString rest_act_porc = QStringLiteral("0");
    bool loadActProblemos = false;

    RequestFields fields;
    try {
        store::Query nextRow = store::sql_select_next_unsent(agent.db);
        const QChar bar = QLatin1Char('|');
        const QString p = QString::number(app::UnixNow(agent)) + bar + nextRow.fieldAsText("unix_start") +
                          bar + nextRow.fieldAsText("unix_stop") + bar + nextRow.fieldAsText("typ") + bar +
                          nextRow.fieldAsText("app_name") + bar + nextRow.fieldAsText("nazov");
        fields = SetRequestFields(nextRow.fieldAsText("rest_c"), QStringLiteral("newactivity"), p);
        rest_act_porc = nextRow.fieldAsText("porc");
    } catch (...) {
        app::NoteError(agent, app::lcStore());
        loadActProblemos = true;
    }
    if (loadActProblemos || rest_act_porc == QLatin1String("0")) {
        backOff(agent);
        app::EnterRowUnreadableDisplay(agent);
        return;
    }
    if (rest_act_porc.isEmpty()) {
        app::EnterNothingToUploadDisplay(agent);
        return;
    }

    app::StartBlink(agent);
    try {
        SetRestTimeouts(agent);
    } catch (...) {
        PostOutcome failed;
        failed.error = std::current_exception();
        channel.passToReply();
        ActivityReplyArrived(agent, failed, rest_act_porc);
        return;
    }
    PostAction(agent, fields, [&agent, rest_act_porc](PostOutcome& posted) {
        ActivityReplyArrived(agent, posted, rest_act_porc);
    });
    channel.passToReply();
}

void ActivityReplyArrived(app::Agent& agent, PostOutcome& posted, const QString& rest_act_porc) {
    const auto failed = [&agent](const QString* notice) {
        backOff(agent);
        app::EnterUploadFailedDisplay(agent, notice);
    };
    HandleOperationReply(agent, posted, {kUploadNotices, failed, [&agent, &rest_act_porc, &failed] {
                                             app::MonitorState& s = agent.state;
                                             const QString sent =
                                                 app::timebase::dateTimeText(app::Now(agent));
                                             try {
                                                 store::sql_mark_sent(agent.db, sent, rest_act_porc);
                                             } catch (...) {
                                                 app::NoteError(agent, app::lcStore());
                                                 s.schedule.accepted_unstamped_porc = rest_act_porc;
                                                 s.schedule.accepted_unstamped_sent = sent;
                                                 failed(&s.texts[Text::preklad_g2_nok7]);
                                                 return;
                                             }
                                             app::EnterRowUploadedDisplay(agent);
                                             if (s.mode.debugMode)
                                                 store::RefreshActivitiesGrid(agent);
                                         }});
}

} // namespace orvex::sync
