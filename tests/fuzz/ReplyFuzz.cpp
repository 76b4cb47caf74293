// The reply reader: any body a server may send, read by the reading rules for every field the agent
// reads and every field the body names. Reading either gives a value or a ReplyError, and an integer
// read agrees with the text read.
#include "sync/Reply.h"

#include <cstdint>
#include <cstdlib>

using namespace orvex::sync;

namespace {

const char* const kFieldsTheAgentReads[] = {
    "response",         "min_version_allowed", "focus_interval",    "change_act_after", "min_act_length",
    "inactivity_after", "dwnl_set_interval",   "send_act_interval", "wait_after_error", "rest_timeout",
    "prac_cas_od",      "prac_cas_do",         "cut_after_praccas"};

void readEveryWay(const Reply& reply, const std::string& name) {
    QString text;
    bool textRead = false;
    try {
        text = readText(reply, name);
        textRead = true;
    } catch (const ReplyError&) {
    }
    try {
        const std::int32_t value = readInteger(reply, name);
        // A number or a string read as an integer spells that integer, up to a sign and leading zeros.
        const Reply::Field* field = reply.find(name);
        if (field == nullptr || !textRead)
            std::abort();
        if (field->kind != Reply::Kind::Boolean) {
            bool ok = false;
            const qlonglong parsed = text.toLongLong(&ok);
            if (!ok || parsed != value)
                std::abort();
        }
    } catch (const ReplyError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const Reply reply = Reply::parse(body);
    for (const char* name : kFieldsTheAgentReads)
        readEveryWay(reply, name);
    // Names taken from the body itself reach fields the list above does not.
    const QByteArray quoted = body.left(64);
    readEveryWay(reply, quoted.toStdString());
    return 0;
}
