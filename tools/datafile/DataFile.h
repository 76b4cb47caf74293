#pragma once

#include "platform/SecretStore.h"

#include <QList>
#include <QPair>
#include <QString>

namespace orvex::tools {

// What a new data.orvex holds beyond the supplied rows.
struct DataFileOptions {
    QString path;           // the file to make
    bool overwrite = false; // an existing file is refused unless this is set
    QString serverUrl;      // the server's base URL, e.g. https://127.0.0.1:8443
    QString caFile;         // an extra CA certificate file the agent trusts
    QString company;        // credentials; the key is stored sealed
    QString login;
    QString key;
    QList<QPair<QString, QString>> settings; // settings column = value, e.g. {"rest_timeout", "5"}
};

// Makes the database file from the schema and the rows supplied with the agent. Throws
// std::runtime_error with a message for the user when it cannot.
void buildDataFile(const DataFileOptions& options, platform::SecretStore& secrets);

} // namespace orvex::tools
