#include "app/startup/ProcessExists.h"

namespace orvex::app {

bool ProcessExists(platform::ProcessTable& processes, const QString& ExeFileName) {
    const std::int64_t self = processes.selfPid();
    for (const platform::ProcessEntry& entry : processes.snapshot()) {
        if (entry.pid != self && entry.imageName.compare(ExeFileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace orvex::app
