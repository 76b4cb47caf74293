#include "store/DataFileDamage.h"

#include "store/SqliteError.h"
#include "store/Statements.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <array>
#include <sqlite3.h>

namespace orvex::store {

namespace {

// The columns each table must have for the statements and the positional reads. A file that lacks some
// was made for an earlier version of the agent (columns are only ever added at the end).
struct TableColumns {
    const char* table;
    std::vector<const char*> columns;
    int atLeast; // columns in all, for the tables read by position
};

const std::array<TableColumns, 5>& neededTables() {
    static const std::array<TableColumns, 5> tables{{
        {"settings",
         {"porc", "focus_interval", "change_act_after", "min_act_length", "inactivity_after",
          "dwnl_set_interval", "send_act_interval", "wait_after_error", "rest_timeout", "user_jazyk",
          "prac_cas_od", "prac_cas_do", "cut_after_praccas", "server_url", "ca_file"},
         15},
        {"credentials", {"porc", "kodf", "login", "orvexkey"}, 4},
        {"activities",
         {"porc", "typ", "start", "stop", "unix_start", "unix_stop", "sent", "nazov", "app_name", "rest_c"},
         10},
        {"languages", {"jazyk"}, 1},
        // Texts added since (positions 44 and 45) have stand-ins: a file without them is whole.
        {"dictionary", {"jazyk"}, 44},
    }};
    return tables;
}

// The settings read as integers, by position.
constexpr std::array<int, 11> kIntegerSettings{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};

std::uint32_t bigEndian(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int k = 0; k < size; ++k)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + k));
    return value;
}

enum class HeaderVerdict { Sound, NotADatabase, CutShort };

// The 100-byte header: the magic text, the page size and, where the header's own count is valid (its
// change counter matches the one it was written with), the number of pages the file must hold.
HeaderVerdict checkHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return HeaderVerdict::Sound; // unreadable is no damage of the file; opening it says why
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return HeaderVerdict::NotADatabase;
    const std::uint32_t rawPageSize = bigEndian(header, 16, 2);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return HeaderVerdict::NotADatabase;
    const std::uint32_t pages = bigEndian(header, 28, 4);
    const bool countValid = pages != 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (file.size() < pageSize || (countValid && file.size() < qint64(pages) * pageSize))
        return HeaderVerdict::CutShort;
    return HeaderVerdict::Sound;
}

// "ok", or SQLite's primary code of the failure (a damaged page often fails the check itself).
int quickCheck(sqlite3* connection) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(connection, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    bool sound = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        sound = rc == SQLITE_ROW &&
                QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
    }
    sqlite3_finalize(statement);
    if (sound)
        return SQLITE_OK;
    return rc == SQLITE_ROW ? SQLITE_CORRUPT : rc & 0xff;
}

// The table's column names in table order; empty when there is no such table. Throws DatabaseError.
QStringList columnsOf(Database& db, const char* table) {
    sqlite3* connection = db.connection();
    sqlite3_stmt* statement = nullptr;
    QStringList columns;
    int rc =
        sqlite3_prepare_v2(connection, "SELECT name FROM pragma_table_info(?1)", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw sqliteError(connection, rc, "reading the columns of " + std::string(table), db.path());
    return columns;
}

bool isDamage(int sqliteCode) {
    return sqliteCode == SQLITE_CORRUPT || sqliteCode == SQLITE_NOTADB;
}

} // namespace

QString describeDamage(Database& db) {
    const QString name = QFileInfo(db.path()).fileName();
    if (!QFileInfo(db.path()).exists())
        return name + QStringLiteral(" was not found");
    switch (checkHeader(db.path())) {
    case HeaderVerdict::NotADatabase:
        return name + QStringLiteral(" is not a database file");
    case HeaderVerdict::CutShort:
        return name + QStringLiteral(" is cut short");
    case HeaderVerdict::Sound:
        break;
    }
    const QString damagedPages = name + QStringLiteral(" has damaged pages");
    try {
        const int check = quickCheck(db.connection());
        if (isDamage(check))
            return damagedPages;
        if (check != SQLITE_OK)
            return {}; // locked or unreadable now: nothing can be said of its contents
        for (const TableColumns& needed : neededTables()) {
            const QStringList columns = columnsOf(db, needed.table);
            if (columns.isEmpty())
                return name + QStringLiteral(" has no table ") + QLatin1String(needed.table);
            const QSet<QString> present(columns.begin(), columns.end());
            bool complete = columns.size() >= needed.atLeast;
            for (const char* column : needed.columns)
                complete = complete && present.contains(QLatin1String(column));
            if (!complete)
                return name + QStringLiteral(" is from an older version");
        }
        Query settings = sql_select_settings(db);
        for (int position : kIntegerSettings) {
            try {
                settings.fieldAsInteger(position);
            } catch (const DatabaseError&) {
                return settings.columnName(position) + QStringLiteral(" is not a number");
            }
        }
    } catch (const SqliteFailure& failure) {
        if (isDamage(failure.primaryCode()))
            return damagedPages;
    } catch (const DatabaseError&) {
        // Not SQLite's word on the file: nothing to name.
    }
    return {};
}

} // namespace orvex::store
