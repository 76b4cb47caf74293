#pragma once

#include <QString>
#include <cstdint>

namespace orvex::app {

// The timing settings and where the server is. The MDB step loads them from the settings row by column
// name; the settings download replaces the timing settings with the server's and stores them back. The
// server's address and CA file are never sent by the server and never written back.
struct Settings {
    std::int32_t focus_interval = 0;
    std::int32_t change_act_after = 0;
    std::int32_t min_act_length = 0;
    std::int32_t inactivity_after = 0;
    std::int32_t dwnl_set_interval = 0;
    std::int32_t send_act_interval = 0;
    std::int32_t wait_after_error = 0;
    std::int32_t rest_timeout = 0;
    QString user_jazyk;
    std::int32_t prac_cas_od = 0;
    std::int32_t prac_cas_do = 0;
    std::int32_t cut_after_praccas = 0;

    QString server_url;
    QString ca_file;

    // The version gate: this build's version and the lowest the server still accepts.
    std::int32_t thisAppVersion = 0;
    std::int32_t min_version_allowed = 0;
};

} // namespace orvex::app
