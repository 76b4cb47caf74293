// The settings a sign-in or settings reply may carry: any body, read into the monitor state and saved by
// ApplySettingsReply, then a minute of monitoring under those settings with a focus change and a key
// press. The outcome is the settings stored and read back the same, or a ReplyError with nothing saved;
// the monitoring afterwards may only end a handler by the guarded arithmetic's errors.
#include "app/Checked.h"
#include "store/Statements.h"
#include "sync/ApplySettingsReply.h"
#include "tracking/FocusSampler.h"
#include "tracking/MasterTick.h"
#include "unit/tracking/MonitoringAgent.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace orvex;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

std::int32_t storedSetting(store::Database& db, int position) {
    store::Query settings = store::sql_select_settings(db);
    return settings.fieldAsInteger(position);
}

// Every handler call may end in the guarded arithmetic's errors, which the event loop reports and
// survives; anything else escaping is a fault.
template <typename Handler> void runHandler(Handler handler) {
    try {
        handler();
    } catch (const app::OverflowError&) {
    } catch (const app::RangeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto t = [] {
        auto agent = std::make_unique<testing::MonitoringAgent>();
        // Durability is not what this target looks at.
        store::execute(*agent->db, "PRAGMA synchronous = OFF");
        return agent;
    }();
    static const app::MonitorState initial = t->state();
    app::MonitorState& s = t->state();
    s = initial;
    t->clock.ms = testing::wallMs(QStringLiteral("08:59:59.500"));
    t->desktop.facts = testing::kEditor.facts();
    t->FocusCheckTimer.setEnabled(false);
    store::sql_update_settings(*t->db, s.settings);
    store::execute(*t->db, "DELETE FROM activities");

    const sync::Reply reply =
        sync::Reply::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        sync::ApplySettingsReply(*t->agent, reply);
    } catch (const sync::ReplyError&) {
        check(storedSetting(*t->db, 1) == initial.settings.focus_interval);
        check(storedSetting(*t->db, 8) == initial.settings.rest_timeout);
        return 0;
    }
    const std::int32_t expected[] = {
        s.settings.focus_interval,   s.settings.change_act_after,  s.settings.min_act_length,
        s.settings.inactivity_after, s.settings.dwnl_set_interval, s.settings.send_act_interval,
        s.settings.wait_after_error, s.settings.rest_timeout,      0,
        s.settings.prac_cas_od,      s.settings.prac_cas_do,       s.settings.cut_after_praccas};
    for (int position = 1; position <= 12; ++position)
        if (position != 9)
            check(storedSetting(*t->db, position) == expected[position - 1]);

    for (int second = 0; second < 60; ++second) {
        if (second == 20)
            t->desktop.facts = testing::kMail.facts();
        if (second == 30)
            t->desktop.pressKey();
        for (int step = 0; step < 2; ++step) {
            t->clock.advanceMs(250);
            if (t->FocusCheckTimer.enabled())
                runHandler([&] { tracking::FocusCheckTimerTimer(*t->agent); });
            t->clock.advanceMs(250);
        }
        runHandler([&] { tracking::SekundovyTimerTimer(*t->agent); });
    }
    return 0;
}
