#pragma once

#include "app/Agent.h"
#include "sync/Envelope.h"
#include "sync/Reply.h"

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace orvex::sync {

// A reply with an HTTP status of 500 or more: the server is there but cannot serve.
class ServerUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one request gave: the result code, the parsed body (there for ApplySettingsReply even when
// reading failed) and, when the request or the reading failed, why: platform::TransportError (no
// reply), ServerUnavailable (status >= 500) or ReplyError (a field missing or of the wrong kind).
struct PostOutcome {
    QString response;
    Reply reply;
    std::exception_ptr error;

    bool failed() const { return error != nullptr; }
    // No reply at all, or a server that cannot serve.
    bool serverUnreachable() const;
};

using AfterReply = std::function<void(PostOutcome&)>;

// Reads a request's result: the result code into `response` and `min_version_allowed` into the
// monitor state. Throws as PostOutcome::error says; an error before the code is read leaves `response`
// as it was, and `min_version_allowed` changes only when its read succeeds. Statuses below 500, 3xx and
// 4xx included, are read like any reply.
void ReadReply(app::Agent& agent, const platform::HttpResult& result, QString& response, Reply& reply);

// Sends the fields and returns at once; when the reply has come (or the request failed) it is read
// (ReadReply) and `then` runs with the outcome, from the event loop. Nothing runs after the reply if
// the request is abandoned first.
void PostAction(app::Agent& agent, const RequestFields& fields, AfterReply then);

// Sets the fields from the three texts, then sends them.
void PostAction(app::Agent& agent, const QString& c, const QString& a, const QString& p, AfterReply then);

} // namespace orvex::sync
