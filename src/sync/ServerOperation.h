#pragma once

#include "app/Agent.h"
#include "sync/PostAction.h"

#include <QString>
#include <functional>
#include <span>

namespace orvex::sync {

// One row of an operation's code table: a result code and what it maps to.
template <class Notice> struct CodeNotice {
    const char* code;
    Notice notice;
};

// What `code` maps to in `table`; null for a code the table does not hold.
template <class Notice>
const Notice* noticeOfCode(std::span<const CodeNotice<Notice>> table, const QString& code) {
    for (const CodeNotice<Notice>& row : table) {
        if (code == QLatin1String(row.code))
            return &row.notice;
    }
    return nullptr;
}

// The notices of a server operation that shows its failures on the server line: the text for a request
// that failed or a reply with no code, and the text of each failure code.
struct FailureNotices {
    app::Text failed;
    std::span<const CodeNotice<app::Text>> codes;
};

// The steps of one operation after its reply: `failed` shows a failure with its notice (null: the
// notice line stays as it is) and puts the operation off where it does; `succeeded` runs for code "1".
struct ReplySteps {
    FailureNotices notices;
    std::function<void(const QString* notice)> failed;
    std::function<void()> succeeded;
};

// The shape every operation's reply takes: with the sending channel held until its outcome has been
// handled, the version gate first (it may end the program, and nothing else runs); then a reply other
// than code "1", or a failed request, takes the operation's failure steps with the notice its code
// table gives, and code "1" its success steps.
void HandleOperationReply(app::Agent& agent, const PostOutcome& posted, const ReplySteps& steps);

} // namespace orvex::sync
