#include "tools/datafile/DataFile.h"

#include "platform/FileSync.h"
#include "store/Sealing.h"
#include "tools/datafile/SupplyFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>

namespace orvex::tools {

namespace {

using Failure = std::runtime_error;

std::string text(const QString& value) {
    return value.toStdString();
}

// The builder's own connection: unlike the agent's it creates the file.
class NewFile {
public:
    explicit NewFile(const QString& path) {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            fail("creating the file");
    }
    ~NewFile() { sqlite3_close_v2(db_); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Runs fixed statement text that comes with the builder (schema, supplied rows, pragmas).
    void script(const QByteArray& sql, const std::string& what) {
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(what);
    }

    // Runs one statement with every value bound as text (integer columns convert decimal text).
    void run(const std::string& sql, const QStringList& values, const std::string& what) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            fail(what);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray utf8 = values[i].toUtf8();
            sqlite3_bind_text(statement, i + 1, utf8.constData() != nullptr ? utf8.constData() : "",
                              static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            fail(what);
    }

    // The text of each row a fixed query gives, in its first column.
    QStringList texts(const char* sql) {
        QStringList result;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail("reading the file back");
        while (sqlite3_step(statement) == SQLITE_ROW)
            result << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return result;
    }

    // Name and declared type of each column of a table, in table order.
    QList<QPair<QString, QString>> columns(const char* table) {
        QList<QPair<QString, QString>> result;
        sqlite3_stmt* statement = nullptr;
        const std::string sql = std::string("PRAGMA table_info(") + table + ")";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            fail("reading the columns of " + std::string(table));
        while (sqlite3_step(statement) == SQLITE_ROW)
            result.append(
                {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))),
                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)))});
        sqlite3_finalize(statement);
        return result;
    }

private:
    // The step that failed and SQLite's cause, with the system's where it has one ("unable to open
    // database file (Permission denied)").
    [[noreturn]] void fail(const std::string& what) {
        std::string cause = sqlite3_errmsg(db_);
        if (const int error = sqlite3_system_errno(db_); error != 0)
            cause += std::string(" (") + std::strerror(error) + ")";
        throw Failure(what + ": " + cause);
    }

    sqlite3* db_ = nullptr;
};

void insertDictionary(NewFile& file) {
    const auto columns = file.columns("dictionary");
    QStringList names;
    for (const auto& column : columns)
        names << column.first;
    std::string placeholders;
    for (int i = 1; i <= names.size(); ++i)
        placeholders += (i > 1 ? ", ?" : "?") + std::to_string(i);
    const std::string insert = "INSERT INTO dictionary VALUES (" + placeholders + ")";
    for (const QString& resource : dictionaryResources()) {
        const QStringList texts = readDictionary(resource, names);
        file.run(insert, texts, "adding the dictionary row of " + text(texts.value(0)));
    }
}

// A settings column named by the user, checked against the table: the statement then uses the name as
// the schema spells it, never the text it was given.
void applySetting(NewFile& file, const QList<QPair<QString, QString>>& columns, const QString& name,
                  const QString& value) {
    for (qsizetype i = 1; i < columns.size(); ++i) {
        const auto& [column, type] = columns[i];
        if (column != name)
            continue;
        if (type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            value.toInt(&ok);
            if (!ok)
                throw Failure("the setting " + text(name) + " takes a whole number, not \"" + text(value) +
                              "\"");
        }
        file.run("UPDATE settings SET " + text(column) + " = ?1 WHERE porc = 1", {value},
                 "setting " + text(column));
        return;
    }
    QStringList known;
    for (qsizetype i = 1; i < columns.size(); ++i)
        known << columns[i].first;
    throw Failure("there is no setting called \"" + text(name) +
                  "\"; the settings are: " + text(known.join(QLatin1String(", "))));
}

void fill(NewFile& file, const DataFileOptions& options, platform::SecretStore& secrets) {
    // The file is flushed once and moved into place only when it is whole, so the steps need not wait for
    // the disk.
    file.script("PRAGMA synchronous=OFF", "preparing the file");
    file.script(supplyFile(QStringLiteral("schema.sql")), "making the tables");
    file.script("BEGIN", "starting the rows");
    file.script(supplyFile(QStringLiteral("rows.sql")), "adding the supplied rows");
    insertDictionary(file);

    const auto columns = file.columns("settings");
    if (!options.serverUrl.isEmpty())
        applySetting(file, columns, QStringLiteral("server_url"), options.serverUrl);
    if (!options.caFile.isEmpty())
        applySetting(file, columns, QStringLiteral("ca_file"), options.caFile);
    for (const auto& [name, value] : options.settings)
        applySetting(file, columns, name, value);
    // The agent loads the texts of this language at every start, so one it has no texts for would stop
    // each start; it compares the names without regard to letter case.
    const QStringList languages = file.texts("SELECT jazyk FROM dictionary");
    const QString language = file.texts("SELECT user_jazyk FROM settings WHERE porc = 1").value(0);
    if (!languages.contains(language, Qt::CaseInsensitive))
        throw Failure("there are no texts in the language \"" + text(language) +
                      "\"; the languages are: " + text(languages.join(QLatin1String(", "))));

    if (!options.company.isEmpty() || !options.login.isEmpty() || !options.key.isEmpty()) {
        QString sealed;
        if (!options.key.isEmpty()) {
            try {
                sealed = store::sealKey(options.key, secrets.sealingKey());
            } catch (const std::exception& error) {
                throw Failure(std::string("sealing the personal key: ") + error.what());
            }
        }
        file.run("UPDATE credentials SET kodf = ?1, login = ?2, orvexkey = ?3 WHERE porc = 1",
                 {options.company, options.login, sealed}, "storing the credentials");
    }
    file.script("COMMIT", "saving the rows");
    // The agent opens the file in WAL mode; setting it here keeps its first open from rewriting the header.
    file.script("PRAGMA journal_mode=WAL", "switching to WAL");
}

// One flush of the finished file before it replaces the old one, instead of one per step of the build.
void flushToDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw Failure("writing it to the disk: " + text(file.errorString()));
    if (const QString failure = platform::syncToDisk(file); !failure.isEmpty())
        throw Failure("writing it to the disk: " + text(failure));
}

void removeWithCompanions(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

void buildDataFile(const DataFileOptions& options, platform::SecretStore& secrets) {
    if (options.path.isEmpty())
        throw Failure("No path for the data file was given");
    const QFileInfo target(options.path);
    const std::string failed = "Cannot make " + text(options.path) + ": ";
    if (target.exists() && !options.overwrite)
        throw Failure(failed + "it already exists and was left as it is");
    if (target.exists() && !target.isFile())
        throw Failure(failed + "it exists and is not a file");

    // A missing folder is made, with its parents.
    std::error_code folderError;
    const std::filesystem::path folder = QFile::encodeName(target.absolutePath()).toStdString();
    std::filesystem::create_directories(folder, folderError);
    if (folderError)
        throw Failure(failed + "cannot make the folder " + folder.string() + ": " + folderError.message());

    // Built beside the target and moved over it at the end, so a failure never leaves half a file.
    const QString building = options.path + QStringLiteral(".building");
    removeWithCompanions(building);
    try {
        {
            NewFile file(building);
            fill(file, options, secrets);
        }
        flushToDisk(building);
        removeWithCompanions(options.path);
        std::error_code renameError;
        std::filesystem::rename(QFile::encodeName(building).toStdString(),
                                QFile::encodeName(options.path).toStdString(), renameError);
        if (renameError)
            throw Failure("putting it in place: " + renameError.message());
    } catch (const Failure& error) {
        removeWithCompanions(building);
        throw Failure(failed + error.what());
    } catch (...) {
        removeWithCompanions(building);
        throw;
    }
}

} // namespace orvex::tools
