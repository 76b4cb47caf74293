#pragma once

#include "tools/datafile/DataFile.h"

namespace orvex::testing {

// A data file whose credentials are stored: ACME, jana and the key "k3y".
inline tools::DataFileOptions signedIn() {
    tools::DataFileOptions options;
    options.company = QStringLiteral("ACME");
    options.login = QStringLiteral("jana");
    options.key = QStringLiteral("k3y");
    return options;
}

} // namespace orvex::testing
