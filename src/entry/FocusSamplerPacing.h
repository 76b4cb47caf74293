#pragma once

#include "app/Agent.h"
#include "platform/qt/QtTimer.h"

namespace orvex::entry {

// Lets the focus sampler rest while its steps would change nothing: the desktop reports no change of
// the foreground and the records leave nothing to do on the same capture. A reported change wakes it,
// and so does a master tick after which a step has work again (a hand-over come due, records emptied).
// The sampler stays enabled for the monitoring logic throughout; only its idle wake-ups are left out.
class FocusSamplerPacing {
public:
    FocusSamplerPacing(app::Agent& agent, platform::qt::QtTimer& sampler)
        : agent_(agent), sampler_(sampler) {}

    void afterSamplerStep();
    void afterMasterTick();
    void foregroundChanged() { sampler_.wake(); }

private:
    app::Agent& agent_;
    platform::qt::QtTimer& sampler_;
};

} // namespace orvex::entry
