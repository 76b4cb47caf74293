#include "sync/ServerOperation.h"

#include "app/ErrorNote.h"
#include "sync/SendingChannel.h"
#include "sync/VersionGate.h"

namespace orvex::sync {

void HandleOperationReply(app::Agent& agent, const PostOutcome& posted, const ReplySteps& steps) {
    const SendingChannel channel(agent.state.schedule);
    if (VersionGateEndsProgram(agent))
        return;
    const QString& code = posted.response;
    if (code == QLatin1String("1")) {
        steps.succeeded();
        return;
    }
    app::NoteError(agent, app::lcSync(), posted.error);
    const app::Texts& texts = agent.state.texts;
    if (posted.failed() || code.isEmpty()) {
        steps.failed(&texts[steps.notices.failed]);
        return;
    }
    const app::Text* notice = noticeOfCode(steps.notices.codes, code);
    steps.failed(notice != nullptr ? &texts[*notice] : nullptr);
}

} // namespace orvex::sync
