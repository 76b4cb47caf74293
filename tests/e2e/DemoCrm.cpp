#include "DemoCrm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <stdexcept>

namespace orvex::testing::e2e {

DemoCrm::DemoCrm(QString stateDir, QStringList arguments, QProcessEnvironment environment)
    : stateDir_(std::move(stateDir)), arguments_(std::move(arguments)), environment_(std::move(environment)) {
}

void DemoCrm::start(int port) {
    const qsizetype logBefore = log().size();
    process_ = std::make_unique<Process>(Process::Start{
        .program = QStringLiteral("python3"),
        .arguments = QStringList{QStringLiteral(ORVEX_DEMO_SERVER), QStringLiteral("--port"),
                                 QString::number(port), QStringLiteral("--state-dir"), stateDir_} +
                     arguments_,
        .workingDirectory = stateDir_,
        .environment = environment_,
        .logFile = QDir(stateDir_).filePath(QStringLiteral("server.log"))});

    static const QRegularExpression ready(QStringLiteral("^READY port=(\\d+) "),
                                          QRegularExpression::MultilineOption);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && process_->running()) {
        const QRegularExpressionMatch match = ready.match(log().mid(logBefore));
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            return;
        }
        QThread::msleep(50);
    }
    throw std::runtime_error("the demo server did not start:\n" + log().toStdString());
}

bool DemoCrm::stop() {
    if (!process_)
        return true;
    const std::optional<int> code = process_->terminate(std::chrono::seconds(10));
    process_.reset();
    return code == 0;
}

QString DemoCrm::caFile() const {
    return QDir(stateDir_).filePath(QStringLiteral("ca.pem"));
}

QString DemoCrm::activitiesDatabase() const {
    return QDir(stateDir_).filePath(QStringLiteral("activities.db"));
}

QString DemoCrm::log() const {
    QFile file(QDir(stateDir_).filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace orvex::testing::e2e
