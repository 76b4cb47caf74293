#pragma once

#include "platform/http/CurlHttpTransport.h"
#include "support/ChildProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace orvex::testing {

// The demo CRM server (tools/demo-server) on 127.0.0.1, its accepted activities and log kept in one state
// folder, so that it can be stopped and started again on the same port with the same data. Its
// certificates go to the state folder, or to `certDir` when given (shared between test processes, made
// once). Stopped with SIGTERM when destroyed.
class DemoServer {
public:
    struct Options {
        QString stateDir;
        QString certDir = {};
        QStringList arguments = {};
        std::optional<QProcessEnvironment> environment = std::nullopt;
    };

    explicit DemoServer(Options options);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Starts the server on `port` (0: any free port) and waits for it to say it is ready. Throws
    // std::runtime_error when it does not.
    void start(int port = 0);
    // Stops it with SIGTERM; whether it ended cleanly.
    bool stop();
    bool running() const { return process_ && process_->running(); }

    int port() const { return port_; }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
    QString caFile() const { return caFile_; }
    QString certificate(const QString& kind) const; // the PEM of one of its server certificates
    QString activitiesDatabase() const;
    QString log() const;
    // The sign-ins it accepted so far, by its log.
    int acceptedSignIns() const;

    // A command to POST /control; returns its JSON reply. Throws std::runtime_error when it fails.
    QJsonObject control(const QJsonObject& command);
    // {"op": "set", "action": action, ...answer}
    void answer(const QString& action, const QJsonObject& answer);
    QJsonArray activities();

private:
    QString logPath() const;

    Options options_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
    QString caFile_;
    std::unique_ptr<platform::http::CurlHttpTransport> http_;
};

} // namespace orvex::testing
