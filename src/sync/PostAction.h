#pragma once

#include "app/Agent.h"
#include "sync/Envelope.h"
#include "sync/Reply.h"

#include <QString>
#include <stdexcept>

namespace orvex::sync {

// A reply with an HTTP status of 500 or more: the server is there but cannot serve.
class ServerUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sends the fields and reads the reply: its result code into `response` and `min_version_allowed`
// into the monitor state. `reply` receives the parsed body before anything is read from it, so it is
// there for ApplySettingsReply even when reading fails. Throws platform::TransportError (no reply),
// ServerUnavailable (status >= 500) or ReplyError (a field missing or of the wrong kind); an error
// before the code is read leaves `response` as it was, and `min_version_allowed` changes only when its
// read succeeds. Statuses below 500, 3xx and 4xx included, are read like any reply.
void PostAction(app::Agent& agent, const RequestFields& fields, QString& response, Reply& reply);

// Sets the fields from the three texts, then sends them.
void PostAction(app::Agent& agent, const QString& c, const QString& a, const QString& p, QString& response,
                Reply& reply);

} // namespace orvex::sync
