#pragma once

#include <QString>
#include <cstdint>

namespace orvex::app {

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
};

} // namespace orvex::app
