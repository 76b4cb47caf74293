#pragma once

#include "store/Database.h"

#include <QString>
#include <cstdint>
#include <vector>

struct sqlite3_stmt;

namespace orvex::store {

// How a column of a statement's result is kept at rest.
enum class AtRest {
    Plain,
    SealedKey,           // the personal key, sealed
    SealedCredentialText // "kodf|login|" followed by the sealed personal key
};

// A statement, read by position or by column name. Made, it is prepared; open() runs it and stands on its
// first row (a statement that returns no rows is simply executed). It is closed when it goes out of scope.
// With no row every text read gives the empty text and every integer read 0. Sealed columns read back as
// plain text.
class Query {
public:
    Query(Database& db, const char* sql, std::vector<AtRest> columnsAtRest = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&& other) noexcept;

    Query& bind(int index, const QString& value); // 1-based, as SQLite counts
    Query& bind(int index, std::int64_t value);
    void open();

    bool eof() const { return eof_; }
    void next();
    // Throws DatabaseError when the field holds no decimal integer or the position is past the row.
    std::int32_t fieldAsInteger(int position) const;
    // Throws DatabaseError when the position is past the row or a sealed value cannot be unsealed.
    QString fieldAsText(int position) const;
    int fieldCount() const;
    QString columnName(int position) const;
    // The same reads by column name; throw DatabaseError when the result has no such column.
    std::int32_t fieldAsInteger(const char* column) const { return fieldAsInteger(positionOf(column)); }
    QString fieldAsText(const char* column) const { return fieldAsText(positionOf(column)); }

private:
    int positionOf(const char* column) const;
    void checkPosition(int position) const;

    Database* db_;
    sqlite3_stmt* statement_ = nullptr;
    std::vector<AtRest> columnsAtRest_;
    bool eof_ = true;
};

// Runs a statement that returns no rows. Throws DatabaseError.
void execute(Database& db, const char* sql, const std::vector<QString>& textParams = {});

} // namespace orvex::store
