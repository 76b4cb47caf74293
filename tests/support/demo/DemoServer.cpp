/*
 * Runs the demo server as a python3 child and talks to it. start spawns it with the state folder
 * as its working directory and log target, then polls the log for a READY line that gives the port
 * and CA file. control, answer and activities rely on both, so they need a successful start first.
 * stop and the destructor terminate the child.
 */
#include "support/demo/DemoServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <stdexcept>

namespace orvex::testing {

DemoServer::DemoServer(Options options) : options_(std::move(options)) {}

DemoServer::~DemoServer() {
    stop();
}

void DemoServer::start(int port) {
    // Only log text past this size is searched, so a READY line already in the log from an earlier
    // start is not taken for this one.
    const qsizetype logBefore = log().size();
    QList<QByteArray> arguments{ORVEX_DEMO_SERVER, "--port", QByteArray::number(port), "--state-dir",
                                options_.stateDir.toLocal8Bit()};
    if (!options_.certDir.isEmpty())
        arguments << "--cert-dir" << options_.certDir.toLocal8Bit();
    for (const QString& argument : options_.arguments)
        arguments << argument.toLocal8Bit();
    process_ = std::make_unique<ChildProcess>(ChildProcess::Spawn{.program = "python3",
                                                                  .arguments = arguments,
                                                                  .baseEnvironment = options_.environment,
                                                                  .workingDirectory = options_.stateDir,
                                                                  .logFile = logPath()});

    // Example: the line "READY port=43121 ca=/s/ca.pem" sets port_ to 43121 and caFile_ to
    // "/s/ca.pem"; trimmed drops trailing whitespace such as a carriage return.
    static const QRegularExpression ready(QStringLiteral("^READY port=(\\d+) ca=(.+)$"),
                                          QRegularExpression::MultilineOption);
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms for up to 30 s, and gives up early when the child exits.
    while (waited.elapsed() < 30000 && process_->running()) {
        const QRegularExpressionMatch match = ready.match(log().mid(logBefore));
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            caFile_ = match.captured(2).trimmed();
            return;
        }
        QThread::msleep(20);
    }
    // The whole log goes into the message, to show why startup failed.
    throw std::runtime_error("the demo server did not start:\n" + log().toStdString());
}

bool DemoServer::stop() {
    if (!process_)
        return true;
    // An empty result, or any nonzero exit code, counts as unclean.
    const std::optional<int> code = process_->terminate(std::chrono::seconds(10));
    process_.reset();
    return code == 0;
}

QString DemoServer::certificate(const QString& kind) const {
    // Falls back to the state folder when no certificate folder is set; kind k gives server-k.pem.
    const QString folder = options_.certDir.isEmpty() ? options_.stateDir : options_.certDir;
    return QDir(folder).filePath(QStringLiteral("server-%1.pem").arg(kind));
}

QString DemoServer::activitiesDatabase() const {
    return QDir(options_.stateDir).filePath(QStringLiteral("activities.db"));
}

QString DemoServer::logPath() const {
    return QDir(options_.stateDir).filePath(QStringLiteral("server.log"));
}

QString DemoServer::log() const {
    QFile file(logPath());
    // A missing or unreadable log reads as an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int DemoServer::acceptedSignIns() const {
    // The response='1' must be on the line right after the login line, since . does not match a
    // newline.
    static const QRegularExpression signedIn(QStringLiteral("  login .*\\n.*response='1'"));
    return int(log().count(signedIn));
}

QJsonObject DemoServer::control(const QJsonObject& command) {
    // The transport is made on first use and kept for later commands.
    if (!http_)
        http_ = std::make_unique<platform::http::CurlHttpTransport>();
    platform::HttpRequest request;
    request.url = url().toUtf8() + "/control";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(command).toJson(QJsonDocument::Compact);
    request.caFile = caFile_;
    const platform::HttpReply reply = http_->post(request);
    const QJsonObject result = QJsonDocument::fromJson(reply.body).object();
    // A body that is not a JSON object parses to an empty object, which lacks ok, so it throws
    // too.
    if (reply.status != 200 || !result.value(QStringLiteral("ok")).toBool())
        throw std::runtime_error("control command refused: " + reply.body.toStdString());
    return result;
}

void DemoServer::answer(const QString& action, const QJsonObject& answer) {
    QJsonObject command = answer;
    // insert replaces keys of the same name, so any op or action in `answer` is overwritten.
    command.insert(QStringLiteral("op"), QStringLiteral("set"));
    command.insert(QStringLiteral("action"), action);
    control(command);
}

QJsonArray DemoServer::activities() {
    // A reply without an activities array gives an empty array.
    return control({{"op", "activities"}}).value(QStringLiteral("activities")).toArray();
}

} // namespace orvex::testing
