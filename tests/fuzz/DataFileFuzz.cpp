// The data file opened from arbitrary bytes: what the splash panel says of its damage, and every statement
// the agent issues, reads and writes, on a file that may be anything from a valid data.orvex with altered
// bytes to no database at all. Each statement either works or fails with a DatabaseError that says so;
// nothing else may escape, hang or crash.
#include "store/DataFileDamage.h"
#include "store/Statements.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>

using namespace orvex;

namespace {

void readAll(store::Query query) {
    for (int rows = 0; !query.eof() && rows < 100; ++rows, query.next())
        for (int position = 0; position < query.fieldCount(); ++position) {
            (void)query.fieldAsText(position);
            try {
                (void)query.fieldAsInteger(position);
            } catch (const store::DatabaseError&) {
            }
        }
}

void attempt(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const store::DatabaseError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where there is a /dev/shm: every commit's flush to a disk would slow the run a hundredfold.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/orvex-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/orvex-fuzz-XXXXXX"));
    static testing::FakeSecretStore secrets; // the key the seed files were sealed with
    const QString path = dir.filePath(QStringLiteral("data.orvex"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    store::Database db(path, secrets);
    // What the splash panel says of a file a start-up step cannot read: never an exception.
    (void)store::describeDamage(db);
    attempt([&] { readAll(store::sql_select_settings(db)); });
    attempt([&] { readAll(store::sql_select_credentials(db)); });
    QStringList languages;
    attempt([&] {
        for (store::Query query = store::sql_select_languages(db); !query.eof() && languages.size() < 10;
             query.next())
            languages << query.fieldAsText(0);
    });
    for (const QString& language : languages)
        attempt([&] { readAll(store::sql_select_dictionary(db, language)); });
    QString porc;
    attempt([&] {
        store::Query next = store::sql_select_next_unsent(db);
        porc = next.fieldAsText(6);
        readAll(std::move(next));
    });
    attempt([&] { (void)store::sql_grid_settings(db); });
    attempt([&] { (void)store::sql_grid_activities(db); });

    const app::Settings settings;
    attempt([&] { store::sql_update_settings(db, settings); });
    attempt([&] {
        store::ActivityRow row{QStringLiteral("13 Dec 2026 09:00:00"),
                               QStringLiteral("13 Dec 2026 09:01:00"),
                               1797152400,
                               1797152460,
                               QStringLiteral("gedit - notes"),
                               QStringLiteral("gedit"),
                               QStringLiteral("DEMO"),
                               QStringLiteral("demo"),
                               QStringLiteral("demo-key")};
        store::sql_insert_activity(db, row);
    });
    if (!porc.isEmpty())
        attempt([&] { store::sql_mark_sent(db, QStringLiteral("13 Dec 2026 09:02:00"), porc); });
    attempt([&] { store::sql_delete_sent_activities(db); });
    attempt([&] { store::sql_update_credentials(db, QStringLiteral("DEMO"), QStringLiteral("demo"), {}); });
    return 0;
}
