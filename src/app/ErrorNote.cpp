#include "app/ErrorNote.h"

#include "app/Now.h"

namespace orvex::app {

Q_LOGGING_CATEGORY(lcStartup, "orvex.startup")
Q_LOGGING_CATEGORY(lcStore, "orvex.store")
Q_LOGGING_CATEGORY(lcSync, "orvex.sync")
Q_LOGGING_CATEGORY(lcTracking, "orvex.tracking")
Q_LOGGING_CATEGORY(lcUi, "orvex.ui")

QString ErrorMessage(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return QString::fromUtf8(thrown.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void NoteError(Agent& agent, const QLoggingCategory& category, const std::exception_ptr& error) {
    if (!error)
        return;
    LastError& last = agent.state.lastError;
    last.category = QString::fromLatin1(category.categoryName());
    last.message = ErrorMessage(error);
    try {
        last.at = timebase::dateTimeText(Now(agent));
    } catch (...) {
        last.at.clear();
    }
    qCWarning(category, "%s", qUtf8Printable(last.message));
}

} // namespace orvex::app
