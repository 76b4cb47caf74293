#include "tracking/FailedWriteMessage.h"

#include "app/Now.h"

namespace orvex::tracking {

void ShowFailedWriteMessage(app::Agent& agent) {
    app::ScreenModel& screen = agent.screen;
    if (screen.FormMessageVisible)
        return;
    screen.FormMessageVisible = true;
    screen.LabelTime = app::timebase::dateTimeText(app::Now(agent));
    screen.LabelMessage = agent.state.texts[app::Text::preklad_lastact_error];
}

} // namespace orvex::tracking
