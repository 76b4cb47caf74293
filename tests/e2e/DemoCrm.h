#pragma once

#include "Process.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace orvex::testing::e2e {

// The demo CRM server (tools/demo-server) on 127.0.0.1, its certificates and accepted activities kept in
// one state folder, so that it can be stopped and started again on the same port with the same data.
class DemoCrm {
public:
    DemoCrm(QString stateDir, QStringList arguments, QProcessEnvironment environment);

    // Starts the server on `port` (0: any free port) and waits for it to say it is ready.
    void start(int port = 0);
    // Stops it with SIGTERM; whether it ended cleanly.
    bool stop();
    bool running() const { return process_ && process_->running(); }

    int port() const { return port_; }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
    QString caFile() const;
    QString activitiesDatabase() const;
    QString log() const;

private:
    QString stateDir_;
    QStringList arguments_;
    QProcessEnvironment environment_;
    std::unique_ptr<Process> process_;
    int port_ = 0;
};

} // namespace orvex::testing::e2e
