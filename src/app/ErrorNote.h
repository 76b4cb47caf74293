#pragma once

#include "app/Agent.h"

#include <QLoggingCategory>
#include <exception>

namespace orvex::app {

// One logging category per subsystem ("orvex.<subsystem>"); the adapters log under their own.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcSync)
Q_DECLARE_LOGGING_CATEGORY(lcTracking)
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// The message of an error: what() of a standard exception, else a fixed text.
// Null: no error.
QString ErrorMessage(const std::exception_ptr& error);

// Logs a handled error (by default the exception being handled) as a warning under `category`, with
// its message, and keeps it as the agent's last error for the diagnostics dump. The outcome the handler
// shows does not change. Messages name files, statements and addresses, never a personal key.
void NoteError(Agent& agent, const QLoggingCategory& category,
               const std::exception_ptr& error = std::current_exception());

} // namespace orvex::app
