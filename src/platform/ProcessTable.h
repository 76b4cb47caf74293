#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace orvex::platform {

struct ProcessEntry {
    std::int64_t pid = 0;
    QString imageName; // file name of the executable, without directory
};

// The running processes of the machine.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // Throws std::runtime_error when the table cannot be read.
    virtual std::vector<ProcessEntry> snapshot() = 0;
    virtual std::int64_t selfPid() const = 0;
};

} // namespace orvex::platform
