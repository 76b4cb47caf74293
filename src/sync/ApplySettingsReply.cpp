#include "sync/ApplySettingsReply.h"

#include "store/Statements.h"
#include "sync/ClockText.h"
#include "sync/SettingsRanges.h"

namespace orvex::sync {
namespace {

std::int32_t readClockText(const Reply& reply, const std::string& name) {
    const QString text = readText(reply, name);
    const std::optional<std::int32_t> second = parseClockText(text);
    if (!second)
        throw ReplyError("the field " + name + " is no time of day: \"" + text.toStdString() + "\"");
    return *second;
}

} // namespace

void ApplySettingsReply(app::Agent& agent, const Reply& reply) {
    CheckSettingsRanges(reply);
    app::MonitorState& s = agent.state;
    s.settings.focus_interval = readInteger(reply, "focus_interval");
    s.settings.change_act_after = readInteger(reply, "change_act_after");
    s.settings.min_act_length = readInteger(reply, "min_act_length");
    s.settings.inactivity_after = readInteger(reply, "inactivity_after");
    s.settings.dwnl_set_interval = readInteger(reply, "dwnl_set_interval");
    s.settings.send_act_interval = readInteger(reply, "send_act_interval");
    s.settings.wait_after_error = readInteger(reply, "wait_after_error");
    s.settings.rest_timeout = readInteger(reply, "rest_timeout");
    s.settings.prac_cas_od = readClockText(reply, "prac_cas_od");
    s.settings.prac_cas_do = readClockText(reply, "prac_cas_do");
    s.settings.cut_after_praccas = readInteger(reply, "cut_after_praccas");
    store::sql_update_settings(agent.db, s.settings);
}

} // namespace orvex::sync
