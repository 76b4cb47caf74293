/*
 * Wraps one prepared SQLite statement. The constructor prepares it through the Database's
 * connection, bind fills its 1-based parameters, open resets it and steps to the first row, next
 * steps on, and the field reads convert the current row. Columns listed as sealed in columnsAtRest
 * are unsealed on each read through Database::openSealed, so callers see plain text. Every SQLite
 * failure becomes a SqliteFailure that names the file and the statement; a bad position, column
 * name or integer becomes a DatabaseError.
 */
#include "store/Query.h"

#include "store/Sealing.h"
#include "store/SqliteError.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <string_view>

namespace orvex::store {

namespace {

// A failed prepare has no statement yet, so the raw SQL text is named instead.
std::string statementText(sqlite3_stmt* statement, const char* sql) {
    return std::string("running \"") + (statement != nullptr ? sqlite3_sql(statement) : sql) + "\"";
}

sqlite3_stmt* prepare(Database& db, const char* sql) {
    sqlite3* connection = db.connection();
    sqlite3_stmt* statement = nullptr;
    // Length -1 reads the SQL up to its terminating NUL; only the first statement in it is
    // compiled.
    const int rc = sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(connection, rc, std::string("preparing \"") + sql + "\"", db.path());
    return statement;
}

// A decimal integer, optionally signed, with blanks around it allowed (as a text column may hold it).
bool parseInteger(std::string_view text, std::int64_t& value) {
    // from_chars takes a leading '-' but no '+', so the '+' is dropped here. Example: " +42 "
    // gives 42, while "4.0" or "0x10" fails.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

Query::Query(Database& db, const char* sql, std::vector<AtRest> columnsAtRest)
    : db_(&db), statement_(prepare(db, sql)), columnsAtRest_(std::move(columnsAtRest)) {}

Query::~Query() {
    if (statement_ != nullptr)
        sqlite3_finalize(statement_);
}

Query::Query(Query&& other) noexcept
    : db_(other.db_), statement_(other.statement_), columnsAtRest_(std::move(other.columnsAtRest_)),
      eof_(other.eof_) {
    // The moved-from Query no longer owns the statement, so its destructor finalizes nothing and
    // it reads as having no row.
    other.statement_ = nullptr;
    other.eof_ = true;
}

Query& Query::bind(int index, const QString& value) {
    // The text is bound with SQLITE_TRANSIENT, so SQLite copies it before utf8 goes out of scope.
    const QByteArray utf8 = value.toUtf8();
    // An empty QString still binds the empty text, never NULL.
    const int rc = sqlite3_bind_text(statement_, index, utf8.constData() != nullptr ? utf8.constData() : "",
                                     static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw sqliteError(sqlite3_db_handle(statement_), rc, "binding a value", db_->path());
    return *this;
}

Query& Query::bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK)
        throw sqliteError(sqlite3_db_handle(statement_), rc, "binding a value", db_->path());
    return *this;
}

void Query::open() {
    // Resetting first lets the same Query run again after new binds; eof stays true if the first
    // step throws.
    sqlite3_reset(statement_);
    eof_ = true;
    next();
}

void Query::next() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        eof_ = false;
        return;
    }
    eof_ = true;
    if (rc != SQLITE_DONE) {
        // The step's own error code; reset() hands it back with the connection's message.
        SqliteFailure error =
            sqliteError(sqlite3_db_handle(statement_), rc, statementText(statement_, nullptr), db_->path());
        sqlite3_reset(statement_);
        throw error;
    }
}

int Query::fieldCount() const {
    return sqlite3_column_count(statement_);
}

void Query::checkPosition(int position) const {
    // This is checked before the eof test, so a bad position throws even when there is no row.
    if (position < 0 || position >= fieldCount())
        throw DatabaseError(db_->path().toStdString() + ": field " + std::to_string(position) +
                            " is past the row of " + std::to_string(fieldCount()) + " fields, while " +
                            statementText(statement_, nullptr));
}

std::int32_t Query::fieldAsInteger(int position) const {
    checkPosition(position);
    if (eof_)
        return 0;
    std::int64_t value = 0;
    bool ok = false;
    switch (sqlite3_column_type(statement_, position)) {
    case SQLITE_INTEGER:
        value = sqlite3_column_int64(statement_, position);
        ok = true;
        break;
    case SQLITE_FLOAT: {
        const double real = sqlite3_column_double(statement_, position);
        // Only whole values below 4e18 in size convert, which keeps the cast inside int64: 7.0
        // gives 7, while 7.5, NaN and infinity throw.
        ok = std::trunc(real) == real && std::abs(real) < 4e18;
        value = ok ? static_cast<std::int64_t>(real) : 0;
        break;
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, position));
        ok = parseInteger(
            std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, position))),
            value);
        break;
    }
    default: // NULL or a blob
        break;
    }
    // Values outside int32 throw as well, for example 3000000000 stored as an integer.
    if (!ok || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw DatabaseError(db_->path().toStdString() + ": field " + std::to_string(position) + " (" +
                            sqlite3_column_name(statement_, position) + ") holds no 32-bit integer, while " +
                            statementText(statement_, nullptr));
    return static_cast<std::int32_t>(value);
}

QString Query::fieldAsText(int position) const {
    checkPosition(position);
    if (eof_)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, position));
    const QString plain =
        text != nullptr ? QString::fromUtf8(text, sqlite3_column_bytes(statement_, position)) : QString();
    // Positions past the end of columnsAtRest read as plain.
    const AtRest form = static_cast<std::size_t>(position) < columnsAtRest_.size()
                            ? columnsAtRest_[static_cast<std::size_t>(position)]
                            : AtRest::Plain;
    // An empty value is returned as it is for every form, so an empty sealed column never reaches
    // the sealing key.
    if (plain.isEmpty())
        return plain;
    switch (form) {
    case AtRest::Plain:
        return plain;
    case AtRest::SealedKey:
        return db_->openSealed([&plain](const QByteArray& key) { return unsealKey(plain, key); });
    // sql_insert_activity writes only "kodf|login|" when it has no key, and this test passes such
    // a text through.
    case AtRest::SealedCredentialText:
        if (plain.endsWith(u'|')) // no key stored: nothing to unseal
            return plain;
        return db_->openSealed([&plain](const QByteArray& key) { return unsealCredentialText(plain, key); });
    }
    return plain;
}

QString Query::columnName(int position) const {
    checkPosition(position);
    return QString::fromUtf8(sqlite3_column_name(statement_, position));
}

int Query::positionOf(const char* column) const {
    // The first column with that exact name wins.
    for (int position = 0; position < fieldCount(); ++position) {
        if (std::strcmp(sqlite3_column_name(statement_, position), column) == 0)
            return position;
    }
    throw DatabaseError(db_->path().toStdString() + ": no column " + column + " in the result of " +
                        statementText(statement_, nullptr));
}

void execute(Database& db, const char* sql, const std::vector<QString>& textParams) {
    // Parameters are bound as text from index 1. open steps once, and the statement is finalized
    // at the end of this scope.
    Query statement(db, sql);
    for (std::size_t i = 0; i < textParams.size(); ++i)
        statement.bind(static_cast<int>(i) + 1, textParams[i]);
    statement.open();
}

} // namespace orvex::store
