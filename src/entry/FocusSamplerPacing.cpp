#include "entry/FocusSamplerPacing.h"

#include "tracking/FocusSampler.h"

namespace orvex::entry {

void FocusSamplerPacing::afterSamplerStep() {
    if (sampler_.enabled() && !sampler_.resting() && agent_.ports.desktop.foregroundUnchanged() &&
        tracking::FocusCheckStepChangesNothing(agent_))
        sampler_.rest();
}

// A change reported while the sampler rests has woken it already; only the records can call for a step.
void FocusSamplerPacing::afterMasterTick() {
    if (sampler_.resting() && !tracking::FocusCheckStepChangesNothing(agent_))
        sampler_.wake();
}

} // namespace orvex::entry
