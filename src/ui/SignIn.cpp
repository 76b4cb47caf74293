#include "ui/SignIn.h"

#include "app/ErrorNote.h"
#include "store/Statements.h"
#include "tracking/ActivityInProgress.h"

namespace orvex::ui {

void FrameLogin1LoginButton1Click(app::Agent& agent) {
    app::ScreenModel& screen = agent.screen;
    app::MonitorState& s = agent.state;
    // The sign-in already on its way decides; its reply saves the credentials it was sent with.
    if (s.schedule.ConInFlight)
        return;
    screen.LabelCompanyColor = screen.EditCompany.isEmpty() ? app::clRed : app::clWhite;
    screen.LabelLoginColor = screen.EditLogin.isEmpty() ? app::clRed : app::clWhite;
    screen.LabelOrvexKeyColor = screen.EditOrvexKey.isEmpty() ? app::clRed : app::clWhite;
    if (screen.EditCompany.isEmpty() || screen.EditLogin.isEmpty() || screen.EditOrvexKey.isEmpty())
        return;
    s.credentials.kodf = screen.EditCompany;
    s.credentials.login = screen.EditLogin;
    s.credentials.orvexkey = screen.EditOrvexKey;
    // A sign-in is a new run of the chain: an earlier failure does not decide its outcome.
    s.startup.Problemos = false;
    app::run(agent, agent.handlers.Button3Click);
}

void FrameMonStatus1SpeedButton1Click(app::Agent& agent) {
    app::MonitorState& s = agent.state;
    app::ScreenModel& screen = agent.screen;
    // Recorded under the credentials about to be forgotten.
    tracking::RecordActivityInProgress(agent);
    s.credentials.kodf.clear();
    s.credentials.login.clear();
    s.credentials.orvexkey.clear();
    screen.EditCompany.clear();
    screen.EditLogin.clear();
    screen.EditOrvexKey.clear();
    try {
        store::sql_clear_credentials(agent.db);
        store::sql_delete_sent_activities(agent.db);
    } catch (...) {
        // Sign-out ends the program whatever the database says.
        app::NoteError(agent, app::lcStore());
    }
    screen.TerminateRequested = true;
}

} // namespace orvex::ui
