#pragma once

#include <QByteArray>
#include <QString>

namespace orvex::platform::keyring {

// The desktop keyring (Secret Service or KWallet) through QtKeychain, waited for with a local event loop
// and never longer than the time-out.
class Keychain {
public:
    enum class Outcome {
        Done,        // read: the entry was there; write: stored
        NotFound,    // read: no entry under this name
        Unavailable, // no answer in time, or another failure
        NoKeyring,   // the session bus answered: no keyring service runs on it
        Denied       // the keyring answered and refused (locked, or the user said no)
    };
    struct Result {
        Outcome outcome = Outcome::Unavailable;
        QByteArray data;
        QString error;
    };

    Keychain(QString service, QString account, int timeoutMs);

    // False when asking would only wait: no application event loop, or no session bus to reach a keyring
    // (no address, or nothing answers there).
    static bool reachable();

    Result read() const;
    Result write(const QByteArray& data) const;

private:
    QString service_;
    QString account_;
    int timeoutMs_;
};

} // namespace orvex::platform::keyring
