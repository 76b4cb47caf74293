#pragma once

#include "platform/ProcessTable.h"

#include <QString>

namespace orvex::platform::linux_proc {

// The process table read from /proc (or another directory laid out like it, for tests).
class ProcFsProcessTable final : public ProcessTable {
public:
    explicit ProcFsProcessTable(QString procRoot = QStringLiteral("/proc"));
    std::vector<ProcessEntry> snapshot() override;
    std::int64_t selfPid() const override;

private:
    QString procRoot_;
};

} // namespace orvex::platform::linux_proc
