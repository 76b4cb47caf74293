#pragma once

#include "SyncFixture.h"

namespace orvex::sync::testing {

// One scripted answer of the server: a transport failure when `status` is 0.
struct ServerAnswer {
    long status;
    QByteArray body;
};
inline const ServerAnswer kNoServer{0, {}};

inline void script(orvex::testing::FakeHttpTransport& http, const ServerAnswer& answer) {
    if (answer.status == 0)
        http.fail(QStringLiteral("server not reachable"));
    else
        http.answer(answer.status, answer.body);
}

// What the server line shows after an operation: the notice (kBefore: unchanged) and whether it failed
// (red dot and "memo-problem") or succeeded (lime dot and "memo-ok").
struct ServerLineCase {
    const char* name;
    ServerAnswer answer;
    bool failed;
    QString notice;
};

inline void PrintTo(const ServerLineCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string caseName(const ::testing::TestParamInfo<ServerLineCase>& info) {
    return info.param.name;
}

} // namespace orvex::sync::testing
