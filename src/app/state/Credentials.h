#pragma once

#include <QString>

namespace orvex::app {

// The sign-in: loaded by the CRED step, written by a successful sign-in, cleared by sign-out.
struct Credentials {
    QString kodf;
    QString login;
    QString orvexkey;
};

} // namespace orvex::app
