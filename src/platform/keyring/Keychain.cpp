#include "platform/keyring/Keychain.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>
#include <type_traits>

namespace orvex::platform::keyring {

namespace {

Keychain::Outcome outcomeOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return Keychain::Outcome::Done;
    case QKeychain::EntryNotFound:
        return Keychain::Outcome::NotFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return Keychain::Outcome::Denied;
    case QKeychain::NoBackendAvailable:
        return Keychain::Outcome::NoKeyring;
    default:
        return Keychain::Outcome::Unavailable;
    }
}

// Runs a job and waits for it, at most `timeoutMs`. The job deletes itself when it ends, also after a
// time-out, when nobody listens any more.
template <typename Job> Keychain::Result run(Job* job, int timeoutMs) {
    struct Shared {
        bool finished = false;
        Keychain::Result result;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [shared, &loop](QKeychain::Job* done) {
        shared->finished = true;
        shared->result.outcome = outcomeOf(done->error());
        shared->result.error = done->errorString();
        if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>)
            shared->result.data = static_cast<QKeychain::ReadPasswordJob*>(done)->binaryData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!shared->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!shared->finished)
        return {Keychain::Outcome::Unavailable, {}, QStringLiteral("the keyring did not answer in time")};
    return shared->result;
}

} // namespace

Keychain::Keychain(QString service, QString account, int timeoutMs)
    : service_(std::move(service)), account_(std::move(account)), timeoutMs_(timeoutMs) {}

bool Keychain::reachable() {
    // Without an address nothing is asked: the bus library might start a bus of its own.
    return QCoreApplication::instance() != nullptr &&
           !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
           QDBusConnection::sessionBus().isConnected();
}

Keychain::Result Keychain::read() const {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(account_);
    return run(job, timeoutMs_);
}

Keychain::Result Keychain::write(const QByteArray& data) const {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(account_);
    job->setBinaryData(data);
    return run(job, timeoutMs_);
}

} // namespace orvex::platform::keyring
