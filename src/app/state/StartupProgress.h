#pragma once

#include <QString>
#include <cstdint>

namespace orvex::app {

// The CRED step's wait for a sealing key that may exist but does not answer now.
enum class SealingKeyWait {
    NotWaiting, // no wait began, or the key answered
    Waiting,    // CRED is tried again every few seconds until `sealingKeyWaitEnds`
    Over        // the wait ran out, or could not help (no session bus): the stored sign-in counts as one
                // that cannot be opened, and later runs of the chain do not wait again
};

// Where the start-up chain stands; written by its steps (MDB, CRED, CON, LANG, GO) and by the panels that
// run it again.
struct StartupProgress {
    std::int32_t SplashPhase = 0;
    bool Problemos = false;
    bool B1Clicked = false;
    QString dalsiFrame;
    QString changedFrom;
    // When the CRED step tries again to reach a sealing key that did not answer (Unix seconds; 0: no
    // retry pending).
    std::int64_t CredRetryAt = 0;
    SealingKeyWait sealingKeyWait = SealingKeyWait::NotWaiting;
    // While `Waiting`: when the wait ends and the sign-in panel is offered (Unix seconds).
    std::int64_t sealingKeyWaitEnds = 0;
};

} // namespace orvex::app
