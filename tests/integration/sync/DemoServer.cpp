#include "DemoServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <stdexcept>

namespace orvex::sync::testing {

DemoServer::DemoServer(const QString& stateDir, const QString& certDir, const QStringList& extraArguments)
    : logPath_(QDir(stateDir).filePath(QStringLiteral("server.log"))), certDir_(certDir) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(logPath_);
    process_.start(QStringLiteral("python3"), QStringList{QStringLiteral(ORVEX_DEMO_SERVER), "--port", "0",
                                                          "--state-dir", stateDir, "--cert-dir", certDir} +
                                                  extraArguments);
    if (!process_.waitForStarted(5000))
        throw std::runtime_error("cannot start the demo server: " + process_.errorString().toStdString());

    static const QRegularExpression ready(QStringLiteral("^READY port=(\\d+) ca=(.+)$"),
                                          QRegularExpression::MultilineOption);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        const QRegularExpressionMatch match = ready.match(log());
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            caFile_ = match.captured(2).trimmed();
            return;
        }
        if (process_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    throw std::runtime_error("the demo server did not start:\n" + log().toStdString());
}

DemoServer::~DemoServer() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString DemoServer::certificate(const QString& kind) const {
    return QDir(certDir_).filePath(QStringLiteral("server-%1.pem").arg(kind));
}

QString DemoServer::log() const {
    QFile file(logPath_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QJsonObject DemoServer::control(const QJsonObject& command) {
    platform::HttpRequest request;
    request.url = url().toUtf8() + "/control";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(command).toJson(QJsonDocument::Compact);
    request.caFile = caFile_;
    const platform::HttpReply reply = http_.post(request);
    const QJsonObject result = QJsonDocument::fromJson(reply.body).object();
    if (reply.status != 200 || !result.value(QStringLiteral("ok")).toBool())
        throw std::runtime_error("control command refused: " + reply.body.toStdString());
    return result;
}

void DemoServer::answer(const QString& action, const QJsonObject& answer) {
    QJsonObject command = answer;
    command.insert(QStringLiteral("op"), QStringLiteral("set"));
    command.insert(QStringLiteral("action"), action);
    control(command);
}

QJsonArray DemoServer::activities() {
    return control({{"op", "activities"}}).value(QStringLiteral("activities")).toArray();
}

} // namespace orvex::sync::testing
