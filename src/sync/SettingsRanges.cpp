#include "sync/SettingsRanges.h"

#include <array>

namespace orvex::sync {
namespace {

constexpr std::int32_t kDay = 86400;

struct SettingRange {
    const char* name;
    std::int32_t min;
    std::int32_t max;
};

constexpr std::array kRanges{
    SettingRange{"change_act_after", 0, kDay},  SettingRange{"min_act_length", 0, kDay},
    SettingRange{"inactivity_after", 1, kDay},  SettingRange{"dwnl_set_interval", 1, kDay},
    SettingRange{"send_act_interval", 1, kDay}, SettingRange{"wait_after_error", 1, kDay},
    SettingRange{"rest_timeout", 1, 300},
};

} // namespace

void CheckSettingsRanges(const Reply& reply) {
    for (const SettingRange& range : kRanges) {
        std::int32_t value = 0;
        try {
            value = readInteger(reply, range.name);
        } catch (const ReplyError&) {
            continue;
        }
        if (value < range.min || value > range.max)
            throw ReplyError(std::string("the field ") + range.name + " is outside " +
                             std::to_string(range.min) + " to " + std::to_string(range.max) + ": " +
                             std::to_string(value));
    }
}

} // namespace orvex::sync
