#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace orvex::testing {

// One activity as a database holds it: the demo server's accepted rows, or the agent's recorded rows
// (where `sent` is its upload stamp; the server's rows leave it empty).
struct ActivityRow {
    qint64 id = 0;
    QString appName;
    QString caption;
    qint64 unixStart = 0;
    qint64 unixStop = 0;
    QString sent;
};

// The demo server's accepted activities in the order it stored them; empty when the file is not there yet.
// Throws std::runtime_error when the file exists and cannot be read.
std::vector<ActivityRow> serverRows(const QString& activitiesDatabase);
// The agent's rows of data.orvex in recording order, read without writing to the file.
std::vector<ActivityRow> agentRows(const QString& dataFile);

// One line per row, for failure messages.
QString describe(const std::vector<ActivityRow>& rows);

} // namespace orvex::testing
