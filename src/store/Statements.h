#pragma once

#include "app/state/Settings.h"
#include "store/Query.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace orvex::store {

// The named statements: the only statements the agent issues. Every value is bound as a parameter.
// Row-returning ones come back open, standing on their first row, for the caller's reads by column name.
// All throw DatabaseError.

// Positions 1 to 12: the settings; 13: the server's base URL; 14: an extra CA certificate file.
Query sql_select_settings(Database& db);
// Columns kodf, login and orvexkey (the key unsealed).
Query sql_select_credentials(Database& db);
// Writes the twelve settings of the monitor state; the server columns stay as they are.
void sql_update_settings(Database& db, const app::Settings& settings);
// Stores the three credentials; the key is sealed. With a key, the unsent rows of the same company code
// and login that no key at hand opens now are sealed again with it.
void sql_update_credentials(Database& db, const QString& kodf, const QString& login, const QString& orvexkey);
void sql_clear_credentials(Database& db);
void sql_delete_sent_activities(Database& db);

struct ActivityRow {
    QString start; // date-time text
    QString stop;  // date-time text
    std::int64_t unix_start = 0;
    std::int64_t unix_stop = 0;
    QString nazov;
    QString app_name;
    QString kodf;
    QString login;
    QString orvexkey; // sealed on the way in
};
void sql_insert_activity(Database& db, const ActivityRow& row);
// The oldest unsent row whose credentials can be opened; rows that cannot wait and are passed over.
// Positions as text: 0 typ, 1 unix_start, 2 unix_stop, 3 nazov, 4 app_name, 5 rest_c (unsealed), 6 porc.
Query sql_select_next_unsent(Database& db);
// Unsent rows whose credentials no key at hand opens now: they wait for a sign-in of their account, or
// for the keyring that holds their key to be reached.
int sql_count_unopenable_unsent(Database& db);
// Its text, for a look at the query plan.
extern const char* const kSelectNextUnsentSql;
// `porc` is the text read by sql_select_next_unsent.
void sql_mark_sent(Database& db, const QString& sent, const QString& porc);
// Position 0: jazyk, one row per language, ascending.
Query sql_select_languages(Database& db);
// The texts of the language, a column per key (a file made before a key was added lacks its column).
Query sql_select_dictionary(Database& db, const QString& language);

// What a diagnostics grid shows: column titles and rows of text. The activities grid masks the key
// part of `rest_c`.
struct GridData {
    QStringList columns;
    QList<QStringList> rows;
};
GridData sql_grid_settings(Database& db);
GridData sql_grid_activities(Database& db);

} // namespace orvex::store
