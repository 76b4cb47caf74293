#include "store/Statements.h"

#include "store/Sealing.h"

namespace orvex::store {

namespace {

constexpr int kRestCPosition = 5;

Query opened(Query query) {
    query.open();
    return query;
}

// Reads a whole result as text, for a grid.
GridData gridOf(Query query, const QString& maskedColumn = {}) {
    query.open();
    GridData grid;
    int masked = -1;
    for (int i = 0; i < query.fieldCount(); ++i) {
        grid.columns << query.columnName(i);
        if (grid.columns.back() == maskedColumn)
            masked = i;
    }
    for (; !query.eof(); query.next()) {
        QStringList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << (i == masked ? maskCredentialText(query.fieldAsText(i)) : query.fieldAsText(i));
        grid.rows.push_back(std::move(row));
    }
    return grid;
}

// Whether the sealed field at `position` of the row opens with a key this machine has at hand now. A row
// that does not waits: for a sign-in of its account, or for the keyring that holds its key.
bool opensNow(const Query& row, int position) {
    try {
        row.fieldAsText(position);
        return true;
    } catch (const UnsealError&) {
        return false;
    } catch (const SealingKeyUnavailable&) {
        return false;
    }
}

// Unsent rows of this account whose credentials the key at hand cannot open (sealed under a key that
// is gone) are sealed again with the personal key just signed in with, so they are sent in their turn.
void resealUnopenableRows(Database& db, const QString& kodf, const QString& login, const QString& orvexkey) {
    std::vector<std::int64_t> unopenable;
    {
        Query rows(db,
                   "SELECT porc, rest_c FROM activities "
                   "WHERE sent = '' AND substr(rest_c, 1, length(?1)) = ?1 ORDER BY porc",
                   {AtRest::Plain, AtRest::SealedCredentialText});
        rows.bind(1, kodf + u'|' + login + u'|');
        rows.open();
        for (; !rows.eof(); rows.next())
            if (!opensNow(rows, 1))
                unopenable.push_back(rows.fieldAsText("porc").toLongLong());
    }
    if (unopenable.empty())
        return;
    const QString restC = sealCredentialText(kodf, login, orvexkey, db.sealingKey());
    for (const std::int64_t porc : unopenable) {
        Query update(db, "UPDATE activities SET rest_c = ?1 WHERE porc = ?2");
        update.bind(1, restC).bind(2, porc);
        update.open();
    }
}

} // namespace

Query sql_select_settings(Database& db) {
    return opened(Query(db, "SELECT * FROM settings WHERE porc = 1"));
}

Query sql_select_credentials(Database& db) {
    return opened(Query(db, "SELECT * FROM credentials WHERE porc = 1",
                        {AtRest::Plain, AtRest::Plain, AtRest::Plain, AtRest::SealedKey}));
}

void sql_update_settings(Database& db, const app::Settings& settings) {
    Query statement(db,
                    "UPDATE settings SET focus_interval = ?1, change_act_after = ?2, min_act_length = ?3, "
                    "inactivity_after = ?4, dwnl_set_interval = ?5, send_act_interval = ?6, "
                    "wait_after_error = ?7, rest_timeout = ?8, user_jazyk = ?9, prac_cas_od = ?10, "
                    "prac_cas_do = ?11, cut_after_praccas = ?12 WHERE porc = 1");
    statement.bind(1, std::int64_t{settings.focus_interval})
        .bind(2, std::int64_t{settings.change_act_after})
        .bind(3, std::int64_t{settings.min_act_length})
        .bind(4, std::int64_t{settings.inactivity_after})
        .bind(5, std::int64_t{settings.dwnl_set_interval})
        .bind(6, std::int64_t{settings.send_act_interval})
        .bind(7, std::int64_t{settings.wait_after_error})
        .bind(8, std::int64_t{settings.rest_timeout})
        .bind(9, settings.user_jazyk)
        .bind(10, std::int64_t{settings.prac_cas_od})
        .bind(11, std::int64_t{settings.prac_cas_do})
        .bind(12, std::int64_t{settings.cut_after_praccas});
    statement.open();
}

void sql_update_credentials(Database& db, const QString& kodf, const QString& login,
                            const QString& orvexkey) {
    const QString sealed = orvexkey.isEmpty() ? QString() : sealKey(orvexkey, db.sealingKey());
    execute(db, "UPDATE credentials SET kodf = ?1, login = ?2, orvexkey = ?3 WHERE porc = 1",
            {kodf, login, sealed});
    if (!orvexkey.isEmpty())
        resealUnopenableRows(db, kodf, login, orvexkey);
}

void sql_clear_credentials(Database& db) {
    execute(db, "UPDATE credentials SET kodf = '', login = '', orvexkey = '' WHERE porc = 1");
}

void sql_delete_sent_activities(Database& db) {
    execute(db, "DELETE FROM activities WHERE sent <> ''");
}

void sql_insert_activity(Database& db, const ActivityRow& row) {
    const QString restC = row.orvexkey.isEmpty()
                              ? row.kodf + u'|' + row.login + u'|'
                              : sealCredentialText(row.kodf, row.login, row.orvexkey, db.sealingKey());
    Query statement(db,
                    "INSERT INTO activities (typ, start, stop, unix_start, unix_stop, sent, nazov, app_name, "
                    "rest_c) VALUES (6, ?1, ?2, ?3, ?4, '', ?5, ?6, ?7)");
    statement.bind(1, row.start)
        .bind(2, row.stop)
        .bind(3, row.unix_start)
        .bind(4, row.unix_stop)
        .bind(5, row.nazov)
        .bind(6, row.app_name)
        .bind(7, restC);
    statement.open();
}

// Served by the partial index on the unsent rows, so the cost does not grow with the uploaded ones.
// Rows are stepped through one at a time; usually the first is the one.
const char* const kSelectNextUnsentSql = "SELECT typ, unix_start, unix_stop, nazov, app_name, rest_c, porc "
                                         "FROM activities WHERE sent = '' ORDER BY porc ASC";

Query sql_select_next_unsent(Database& db) {
    std::vector<AtRest> atRest(kRestCPosition + 1, AtRest::Plain);
    atRest[kRestCPosition] = AtRest::SealedCredentialText;
    Query query = opened(Query(db, kSelectNextUnsentSql, std::move(atRest)));
    // A row whose credentials this machine's key cannot open waits for a sign-in of its account
    // (sql_update_credentials seals it again) and does not hold up the rows after it.
    while (!query.eof() && !opensNow(query, kRestCPosition))
        query.next();
    return query;
}

int sql_count_unopenable_unsent(Database& db) {
    std::vector<AtRest> atRest(kRestCPosition + 1, AtRest::Plain);
    atRest[kRestCPosition] = AtRest::SealedCredentialText;
    Query query = opened(Query(db, kSelectNextUnsentSql, std::move(atRest)));
    int count = 0;
    for (; !query.eof(); query.next())
        if (!opensNow(query, kRestCPosition))
            ++count;
    return count;
}

void sql_mark_sent(Database& db, const QString& sent, const QString& porc) {
    bool ok = false;
    const qlonglong row = porc.toLongLong(&ok);
    if (!ok)
        throw DatabaseError("The activity number \"" + porc.toStdString() + "\" is not a number");
    Query statement(db, "UPDATE activities SET sent = ?1 WHERE porc = ?2");
    statement.bind(1, sent).bind(2, std::int64_t{row});
    statement.open();
}

Query sql_select_languages(Database& db) {
    return opened(Query(db, "SELECT jazyk FROM languages ORDER BY jazyk"));
}

Query sql_select_dictionary(Database& db, const QString& language) {
    // Language names compare without regard to letter case, as the selector matches them.
    Query query(db, "SELECT * FROM dictionary WHERE jazyk = ?1 COLLATE NOCASE");
    query.bind(1, language);
    return opened(std::move(query));
}

GridData sql_grid_settings(Database& db) {
    return gridOf(Query(db, "SELECT * FROM settings"));
}

GridData sql_grid_activities(Database& db) {
    return gridOf(Query(db, "SELECT * FROM activities ORDER BY porc DESC"), QStringLiteral("rest_c"));
}

} // namespace orvex::store
