#pragma once

#include <QByteArray>
#include <stdexcept>

namespace orvex::platform {

class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds the key that seals the personal key at rest. The key is made on first use and kept outside
// the database, so a database copied elsewhere cannot be unsealed.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The 32-byte sealing key. Throws SecretStoreError when it can be neither read nor made.
    virtual QByteArray sealingKey() = 0;
};

} // namespace orvex::platform
