#pragma once

#include "app/CapturedProgram.h"
#include "app/TDateTime.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace orvex::app {

// A finished activity whose row the database did not take yet, with the credentials of the moment it
// was recorded (activity recording keeps it).
struct UnstoredActivity {
    TCapturedProgram activity;
    TDateTime start = 0.0;
    TDateTime stop = 0.0;
    std::int64_t unix_stop = 0;
    QString kodf;
    QString login;
    QString orvexkey;
};

// The focus being watched, the activity prepared from it and the one buffered for the database; written
// by the focus sampler and activity recording only.
struct FocusRecords {
    TCapturedProgram actual_focussed_app;
    TDateTime actual_focussed_app_start = 0.0;
    TDateTime actual_focussed_app_stop = 0.0;
    std::int32_t actual_focussed_app_count = 0;
    TCapturedProgram last_focussed_app;
    TCapturedProgram prepared_activity;
    TDateTime prepared_activity_start = 0.0;
    TDateTime prepared_activity_stop = 0.0;
    std::int32_t prepared_activity_length = 0;
    TCapturedProgram buffered_activity;
    TDateTime buffered_activity_start = 0.0;
    TDateTime buffered_activity_stop = 0.0;
    std::int32_t buffered_activity_length = 0;
    // Activities whose insert failed, oldest first. Activity recording writes them before the next one
    // once the database takes writes again; they are lost only when the process ends or when more than
    // 5000 wait (the oldest go first).
    std::vector<UnstoredActivity> unstored_activities;
};

} // namespace orvex::app
