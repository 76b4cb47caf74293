#pragma once

#include "platform/http/CurlHttpTransport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace orvex::sync::testing {

// The demo CRM server (tools/demo-server) run for a test on a free port of 127.0.0.1, with its state in
// `stateDir` and its certificates in `certDir` (shared between test processes, made once). Stopped with
// SIGTERM when destroyed.
class DemoServer {
public:
    DemoServer(const QString& stateDir, const QString& certDir, const QStringList& extraArguments = {});
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    int port() const { return port_; }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }
    QString caFile() const { return caFile_; }
    QString certificate(const QString& kind) const; // the PEM of one of its server certificates
    QString log() const;

    // A command to POST /control; returns its JSON reply. Throws std::runtime_error when it fails.
    QJsonObject control(const QJsonObject& command);
    // {"op": "set", "action": action, ...answer}
    void answer(const QString& action, const QJsonObject& answer);
    QJsonArray activities();

private:
    QString logPath_;
    QString certDir_;
    QProcess process_;
    int port_ = 0;
    QString caFile_;
    platform::http::CurlHttpTransport http_;
};

} // namespace orvex::sync::testing
