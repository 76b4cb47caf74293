#include "tracking/ActivityRecorder.h"

#include "app/ErrorNote.h"
#include "app/TimeBase.h"
#include "store/Grids.h"
#include "store/Statements.h"
#include "tracking/FailedWriteMessage.h"

namespace orvex::tracking {
namespace {

// Several working days of activities (about 1 KB each at most): enough to ride out a full disk or a
// locked file, small enough that a file which never takes writes again cannot eat the memory.
constexpr std::size_t kMaxUnstoredActivities = 5000;

store::ActivityRow rowOf(const app::UnstoredActivity& activity) {
    using namespace app::timebase;
    return store::ActivityRow{dateTimeText(activity.start),
                              dateTimeText(activity.stop),
                              unixSeconds(activity.start),
                              activity.unix_stop,
                              activity.activity.Caption,
                              activity.activity.Name,
                              activity.kodf,
                              activity.login,
                              activity.orvexkey};
}

} // namespace

bool WriteUnstoredActivities(app::Agent& agent) {
    std::vector<app::UnstoredActivity>& waiting = agent.state.records.unstored_activities;
    while (!waiting.empty()) {
        try {
            store::sql_insert_activity(agent.db, rowOf(waiting.front()));
        } catch (...) {
            app::NoteError(agent, app::lcStore());
            return false;
        }
        waiting.erase(waiting.begin());
    }
    return true;
}

void RecordBufferedActivity(app::Agent& agent, app::TDateTime stop, std::int64_t unixStop) {
    app::MonitorState& s = agent.state;
    if (s.records.unstored_activities.size() >= kMaxUnstoredActivities)
        s.records.unstored_activities.erase(s.records.unstored_activities.begin());
    s.records.unstored_activities.push_back(
        app::UnstoredActivity{s.records.buffered_activity, s.records.buffered_activity_start, stop, unixStop,
                              s.credentials.kodf, s.credentials.login, s.credentials.orvexkey});
    bool failed = !WriteUnstoredActivities(agent);
    if (!failed && s.mode.debugMode) {
        try {
            store::RefreshActivitiesGrid(agent);
        } catch (...) {
            app::NoteError(agent, app::lcStore());
            failed = true;
        }
    }
    if (failed)
        ShowFailedWriteMessage(agent);
}

} // namespace orvex::tracking
