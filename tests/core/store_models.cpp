// The persisted-model layer on a database of its own.
#include "core/model/Store.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Checks that plain structs survive the trip through SQLite tables, that conditions and row ids
// pick the right rows, and that damaged database files are replaced instead of stopping the
// program. Each struct describes its columns in a static table(), which the store uses to save,
// search and update it. The StoreModels tests use a queue and store in a temporary folder, and
// some open further queues to damage or copy a file. The SharedStore tests go through the
// application-wide store, whose files lie under the current home.
struct StoreDoctor {
    QString doctorId;
    QString name;
    static const model::ModelTable<StoreDoctor>& table();
};
const model::ModelTable<StoreDoctor>& StoreDoctor::table() {
    // Built on the first call and shared from then on, so the returned reference stays valid. The
    // empty second argument means no primary key: two rows may carry the same doctorId, as the row
    // id test needs.
    static const model::ModelTable<StoreDoctor> t{"StoreDoctorTable", "", {
        model::field("doctorId", &StoreDoctor::doctorId),
        model::field("name", &StoreDoctor::name),
    }};
    return t;
}

// Carries one member of each kind the table layer is tested with: text, signed and unsigned
// numbers, a flag, lists, JSON values and nested models. The numbers and the flag have defaults,
// so a record with only its texts filled in is still well defined.
struct StoreRecord {
    QString recordId;
    QString date;
    int count = 0;
    qint64 stamp = 0;
    quint64 hash = 0;
    double value = 0;
    bool flag = false;
    QStringList tags;
    QJsonObject extra;
    QJsonArray raw;
    QJsonValue any;
    StoreDoctor doctor;
    QList<StoreDoctor> team;
    QString currentUserId;
    static const model::ModelTable<StoreRecord>& table();
};
const model::ModelTable<StoreRecord>& StoreRecord::table() {
    // The primary key is given as recordId, the second of the two names on the id field.
    // currentUserId is declared with local instead of field, yet it is stored and can be used in
    // conditions like the other columns.
    static const model::ModelTable<StoreRecord> t{"StoreRecordTable", "recordId", {
        model::field("id", "recordId", &StoreRecord::recordId),
        model::field("date", &StoreRecord::date),
        model::field("count", &StoreRecord::count),
        model::field("stamp", &StoreRecord::stamp),
        model::field("hash", &StoreRecord::hash),
        model::field("value", &StoreRecord::value),
        model::field("flag", &StoreRecord::flag),
        model::field("tags", &StoreRecord::tags),
        model::field("extra", &StoreRecord::extra),
        model::field("raw", &StoreRecord::raw),
        model::field("any", &StoreRecord::any),
        model::field("doctor", &StoreRecord::doctor),
        model::field("team", &StoreRecord::team),
        model::local("currentUserId", &StoreRecord::currentUserId),
    }, {"currentUserId"}};
    return t;
}

// GoogleTest builds a new fixture for each test, so no rows carry over. Members are destroyed in
// reverse order: the store goes before the queue it was built on, and the queue before the folder
// that holds its file.
class StoreModels : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<db::DatabaseQueue> queue;
    std::unique_ptr<model::TableStore> store;
    void SetUp() override {
        // The sub folder does not exist yet in the new temporary folder, so opening the database
        // has to create it.
        queue = std::make_unique<db::DatabaseQueue>(dir.filePath("sub/test.db"));
        store = std::make_unique<model::TableStore>(*queue);
    }
    StoreRecord record(const QString& id, const QString& user, const QString& date) {
        StoreRecord r;
        r.recordId = id; r.currentUserId = user; r.date = date;
        return r;
    }
};

TEST_F(StoreModels, EveryFieldKindRoundTripsThroughTheTable) {
    StoreRecord r = record("r1", "u1", "2016-03-05");
    // The hash is the largest unsigned 64-bit number, beyond SQLite's signed integers, so it comes
    // back whole only if the layer converts it both ways. 0.1 is compared exactly, so the column
    // must keep full double precision.
    r.count = -7; r.stamp = 1500000000123LL; r.hash = 18446744073709551615ULL; r.value = 0.1; r.flag = true;
    // The comma inside the second tag would turn two tags into three if the list were stored
    // simply joined by commas.
    r.tags = {"a", "b,c"};
    r.extra = QJsonObject{{"k", "v"}, {"n", 1}};
    r.raw = QJsonArray{1, "two", QJsonObject{}};
    r.any = 3.5;
    r.doctor = {"d1", "张医生"};
    r.team = {{"d2", "A"}, {"d3", "B"}};
    ASSERT_TRUE(store->save(r));

    const auto rows = store->search<StoreRecord>();
    ASSERT_EQ(rows.size(), 1);
    const StoreRecord& b = rows[0];
    EXPECT_EQ(b.recordId, "r1");
    EXPECT_EQ(b.count, -7);
    EXPECT_EQ(b.stamp, r.stamp);
    EXPECT_EQ(b.hash, r.hash);
    EXPECT_EQ(b.value, 0.1);
    EXPECT_TRUE(b.flag);
    EXPECT_EQ(b.tags, r.tags);
    EXPECT_EQ(b.extra, r.extra);
    EXPECT_EQ(b.raw, r.raw);
    EXPECT_EQ(b.any, r.any);
    EXPECT_EQ(b.doctor.name, "张医生");
    ASSERT_EQ(b.team.size(), 2);
    EXPECT_EQ(b.team[1].doctorId, "d3");
    EXPECT_EQ(b.currentUserId, "u1");

    // The table is named after the class with the suffix and found by the wrapper.
    queue->inDatabase([](db::Database& d) { EXPECT_TRUE(d.tableExists("StoreRecordTable")); });
}

TEST_F(StoreModels, PrimaryKeyReplacesUpdatesAndDeletes) {
    ASSERT_TRUE(store->save(record("r1", "u1", "a")));
    // Saving a key that exists replaces its row: the count stays 1 and the date becomes b.
    ASSERT_TRUE(store->save(record("r1", "u1", "b")));
    EXPECT_EQ(store->rowCount<StoreRecord>(), 1);
    EXPECT_EQ(store->search<StoreRecord>().value(0).date, "b");

    StoreRecord r = record("r1", "u1", "c");
    EXPECT_TRUE(store->update(r));
    EXPECT_EQ(store->search<StoreRecord>().value(0).date, "c");
    // An update without a matching row reports false and does not insert one; the count of 0 after
    // the removal below confirms it.
    EXPECT_FALSE(store->update(record("missing", "u1", "x")));
    EXPECT_TRUE(store->remove(r));
    EXPECT_EQ(store->rowCount<StoreRecord>(), 0);
    // A table without a primary key cannot update or delete by key.
    EXPECT_FALSE(store->update(StoreDoctor{"d", "n"}));
}

TEST_F(StoreModels, UsersAreKeptApartAndPagesFollowTheOrder) {
    QList<StoreRecord> list;
    // Gives u1 the dates 2016-03-10 to 2016-03-19. All have the same width, so sorting them as
    // text also sorts them by time.
    for (int i = 0; i < 10; ++i) list << record(QString("a%1").arg(i), "u1", QString("2016-03-%1").arg(10 + i));
    list << record("b1", "u2", "2016-03-30");
    ASSERT_TRUE(store->saveAll(list));

    EXPECT_EQ(store->rowCount<StoreRecord>("currentUserId = ?", {"u1"}), 10);
    EXPECT_EQ(store->rowCount<StoreRecord>("currentUserId = ?", {"u2"}), 1);
    // The last two arguments are the offset and the limit. Newest first, the dates run 19, 18, 17,
    // 16, 15; skipping two and taking three leaves 17, 16 and 15.
    const auto page = store->search<StoreRecord>("currentUserId = ?", {"u1"}, "date DESC", 2, 3);
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page[0].date, "2016-03-17");
    EXPECT_EQ(page[2].date, "2016-03-15");
    for (const auto& r : store->search<StoreRecord>("currentUserId = ?", {"u2"})) EXPECT_EQ(r.currentUserId, "u2");
    // Returns how many rows went, and the condition must leave the single row of u2 alone.
    EXPECT_EQ(store->removeWhere<StoreRecord>("currentUserId = ?", {"u1"}), 10);
    EXPECT_EQ(store->rowCount<StoreRecord>(), 1);
}

TEST_F(StoreModels, ValuesWithQuotesAreBoundNotSpliced) {
    // Pasted into the condition between single quotes, this would read name = 'x' OR '1'='1' and
    // match all three rows. Bound as a value, it matches just the row that holds this very text.
    const QString evil = "x' OR '1'='1";
    const QString evil2 = "\"; DROP TABLE StoreDoctorTable; --";
    ASSERT_TRUE(store->save(StoreDoctor{"d1", evil}));
    ASSERT_TRUE(store->save(StoreDoctor{"d2", evil2}));
    ASSERT_TRUE(store->save(StoreDoctor{"d3", "plain"}));

    const auto found = store->search<StoreDoctor>("name = ?", {evil});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].doctorId, "d1");
    EXPECT_EQ(store->search<StoreDoctor>("name = ?", {evil2}).value(0).doctorId, "d2");
    EXPECT_EQ(store->rowCount<StoreDoctor>(), 3);
    EXPECT_EQ(store->removeWhere<StoreDoctor>("name = ?", {evil}), 1);
    EXPECT_EQ(store->rowCount<StoreDoctor>(), 2);
    // Wrong number of arguments: nothing runs.
    EXPECT_EQ(store->removeWhere<StoreDoctor>("name = ?", {}), -1);
    EXPECT_EQ(store->rowCount<StoreDoctor>(), 2);
    // updateWhere only accepts the model's own column names.
    EXPECT_EQ(store->updateWhere<StoreDoctor>({{"name = 'x'; --", "y"}}, {}, {}), 0);
    // With a real column name the same call goes through, and the result is the number of rows
    // changed.
    EXPECT_EQ(store->updateWhere<StoreDoctor>({{"name", "z"}}, "doctorId = ?", {"d3"}), 1);
}

// Both rows have the same doctorId, so only SQLite's own row id can tell them apart. The insert
// returns it, and a search result carries it beside the model's members, as the struct itself has
// no such member.
TEST_F(StoreModels, RowIdsIdentifyRowsOfTablesWithoutKey) {
    const qint64 a = store->insert(StoreDoctor{"d", "first"});
    const qint64 b = store->insert(StoreDoctor{"d", "second"});
    ASSERT_GT(b, a);
    const auto first = store->first<StoreDoctor>("doctorId = ?", {"d"}, "rowid ASC");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->rowId, a);
    // Addressing by row id changes the first row only; a condition on doctorId would have hit
    // both.
    EXPECT_TRUE(store->updateRow(a, StoreDoctor{"d", "changed"}));
    EXPECT_TRUE(store->removeRow<StoreDoctor>(b));
    const auto all = store->search<StoreDoctor>();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, "changed");
}

// Plays the part of an earlier shape of StoreDoctor: it names the same table but lacks the name
// column, so saving it leaves a table that is one column short.
struct StoreDoctorV1 {
    QString doctorId;
    static const model::ModelTable<StoreDoctorV1>& table();
};
const model::ModelTable<StoreDoctorV1>& StoreDoctorV1::table() {
    static const model::ModelTable<StoreDoctorV1> t{"StoreDoctorTable", "", {model::field("doctorId", &StoreDoctorV1::doctorId)}};
    return t;
}

TEST_F(StoreModels, ColumnsAddedToAModelJoinAnExistingTable) {
    ASSERT_TRUE(store->save(StoreDoctorV1{"old"}));
    // The next save opens the file again and finds the narrower table already there, so the column
    // has to be added before the row can be written.
    queue->close();   // a new launch with a model that has gained a column
    ASSERT_TRUE(store->save(StoreDoctor{"new", "n"}));
    // Row id order puts the row saved under the old shape first. It never had a name, and the
    // missing value reads as empty text.
    const auto all = store->search<StoreDoctor>({}, {}, "rowid");
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].doctorId, "old");
    EXPECT_TRUE(all[0].name.isEmpty());
    EXPECT_EQ(all[1].name, "n");
}

// Damage done to a database file while nothing had it open (a crash, a disk, another program).
enum class Damage { RandomBytes, BadHeader, Truncated, DamagedTablePages };

// Call this only once the queue on the file is gone, or an open connection could write over the
// damage. A failed ASSERT in here leaves this function only, not the test that called it.
void damage(const QString& file, Damage kind) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    switch (kind) {
    case Damage::RandomBytes: {
        QByteArray noise(8192, Qt::Uninitialized);
        // A fixed start value gives the same noise on every run. It must not be zero, because
        // shifts and exclusive-ors of zero stay zero.
        quint32 x = 2463534242u;
        for (char& c : noise) { x ^= x << 13; x ^= x >> 17; x ^= x << 5; c = char(x); }
        // Empties the file first, so that it ends up as noise alone with no old pages after it.
        f.resize(0);
        f.write(noise);
        break;
    }
    case Damage::BadHeader:
        // Overwrites just the 16 bytes that mark a file as an SQLite database; the pages behind
        // them stay whole.
        f.write(QByteArray(16, 'x'));
        break;
    case Damage::Truncated:
        // Makes sure the file spans more than three pages of 4096 bytes, so that halving it really
        // cuts off data.
        ASSERT_GT(size, 3 * 4096);
        f.resize(size / 2);
        break;
    case Damage::DamagedTablePages:   // the schema on the first page still reads
        // Skips the first page, so the file opens normally and the damage shows only when rows are
        // read.
        f.seek(4096);
        f.write(QByteArray(int(size - 4096), char(0xAA)));
        break;
    }
}

// A log kept beside a damaged file matches this pattern too, so a test that expects exactly one
// name also expects no log with it.
QStringList setAside(const QString& dirPath) {
    return QDir(dirPath).entryList({"*.corrupt-*"}, QDir::Files);
}

TEST_F(StoreModels, DamagedFileIsSetAsideAndAFreshOneTakesItsPlace) {
    const struct { Damage kind; const char* name; } cases[] = {
        {Damage::RandomBytes, "random bytes"},
        {Damage::BadHeader, "bad header"},
        {Damage::Truncated, "truncated"},
        {Damage::DamagedTablePages, "damaged table pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString file = home.filePath("db/test.db");
        {
            // The inner block closes this queue before the file is damaged. The 300 rows, with
            // names of 40 characters, come to roughly 15 KB, enough for the size the truncation
            // asks for.
            db::DatabaseQueue q(file);
            model::TableStore s(q);
            QList<StoreDoctor> many;
            for (int i = 0; i < 300; ++i) many << StoreDoctor{QString("old-%1").arg(i), QString(40, QChar('n'))};
            ASSERT_TRUE(s.saveAll(many));
        }
        damage(file, c.kind);

        // A new queue on the same path stands for the next start of the program and has to cope
        // with whatever it finds there.
        db::DatabaseQueue q(file);
        model::TableStore s(q);
        // The first use may be the one that meets the damage; none after it fails.
        s.search<StoreDoctor>("doctorId = ?", {"old-1"});
        EXPECT_TRUE(s.save(StoreDoctor{"new", "fresh"}));
        EXPECT_TRUE(s.save(StoreDoctor{"newer", "fresher"}));
        const QList<StoreDoctor> rows = s.search<StoreDoctor>({}, {}, "doctorId");
        // Only the two new rows are expected: none of the 300 old ones is carried over, even where
        // the damage left some of them readable.
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].doctorId, "new");
        EXPECT_EQ(rows[1].name, "fresher");

        // The damaged file is kept for a look, not deleted or overwritten.
        const QStringList aside = setAside(home.filePath("db"));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(aside[0].startsWith("test.db.corrupt-"));
        EXPECT_GT(QFileInfo(home.filePath("db/" + aside[0])).size(), 0);
    }
}

// An app that is killed never closes its database: what it committed is in the files on disk as
// they are at that moment (the file and its log), and a later start reads all of it.
TEST_F(StoreModels, CommittedRowsOutliveAnAppThatNeverClosedTheFile) {
    QTemporaryDir home;
    const QString file = home.filePath("db/test.db");
    // This queue stays open to the end of the test, so the copy below catches the files without
    // the tidying up that a close would do.
    db::DatabaseQueue q(file);
    model::TableStore s(q);
    QList<StoreDoctor> many;
    for (int i = 0; i < 50; ++i) many << StoreDoctor{QString("d-%1").arg(i), "n"};
    ASSERT_TRUE(s.saveAll(many));
    ASSERT_TRUE(s.save(StoreDoctor{"last", "one"}));

    ASSERT_TRUE(QDir(home.path()).mkpath("after"));
    // The side files are copied under matching names, because SQLite looks for them beside the
    // database. Without the -wal file, commits not yet moved into the main file would be lost.
    // Those that do not exist are skipped.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (QFile::exists(file + suffix)) {
            ASSERT_TRUE(QFile::copy(file + suffix, home.filePath("after/test.db") + suffix));
        }
    }
    db::DatabaseQueue after(home.filePath("after/test.db"));
    model::TableStore read(after);
    // 50 rows from the list and the one saved after it. A log left behind is a normal state, so
    // nothing may be set aside.
    EXPECT_EQ(read.rowCount<StoreDoctor>(), 51);
    EXPECT_EQ(read.search<StoreDoctor>("doctorId = ?", {"last"}).value(0).name, "one");
    EXPECT_TRUE(setAside(home.filePath("after")).isEmpty());
}

TEST_F(StoreModels, HealthyFileAndMissingRowsAreNotTakenForDamage) {
    ASSERT_TRUE(store->save(StoreDoctor{"d", "n"}));
    EXPECT_TRUE(store->search<StoreDoctor>("doctorId = ?", {"none"}).isEmpty());
    // Comparing with 0 accepts either a failure code or a count of zero; what matters is that a
    // faulty condition does not get the file replaced.
    EXPECT_FALSE(store->removeWhere<StoreDoctor>("no_such_column = 1") > 0);   // an error, but no damage
    // Forces the file to be opened again, the moment at which a wrong verdict of damage would cost
    // the saved row.
    queue->close();
    EXPECT_EQ(store->rowCount<StoreDoctor>(), 1);
    EXPECT_TRUE(setAside(dir.filePath("sub")).isEmpty());
}

} // namespace

#include "core/storage/KQKeyValueStore.h"
#include "platform/foundation/Paths.h"
namespace {
TEST(SharedStore, LivesUnderTheCachesFolderOfTheCurrentHome) {
    ASSERT_TRUE(model::Store::save(StoreDoctor{"d1", "n"}));
    EXPECT_TRUE(QFile::exists(QDir(platform::paths::caches()).filePath("database/kestova.db")));
    EXPECT_EQ(model::Store::rowCount<StoreDoctor>(), 1);
}
TEST(SharedStore, ANewHomeStartsEmpty) {
    // The test before this one saved a row in the same table. If the shared store were still tied
    // to that home's file, the count here would be 1.
    EXPECT_EQ(model::Store::rowCount<StoreDoctor>(), 0);
}
TEST(SharedStore, DamagedAppDatabasesAreReplacedOnOpen) {
    // Both of the app's databases, found damaged when the app starts.
    const QString models = QDir(platform::paths::caches()).filePath("database/kestova.db");
    const QString values = QDir(platform::paths::documents()).filePath("KQKeyValueStore.db");
    for (const QString& file : {models, values}) {
        // In a new home the folders may not exist yet, and opening a file for writing does not
        // create them.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        // The log file gets content that can be recognised later. Both files are closed at the end
        // of each turn of the loop, so the bytes are on disk before a store opens them.
        QFile wal(file + "-wal");
        ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
        wal.write("stale");
    }
    model::Store::closeShared();   // opened afresh, as at start-up

    ASSERT_TRUE(model::Store::save(StoreDoctor{"d1", "n"}));
    EXPECT_EQ(model::Store::search<StoreDoctor>().value(0).doctorId, "d1");
    auto& kv = KQKeyValueStore::sharedInstance();
    kv.putNumber(1, "k");
    // A missing value would give 0, so 1 shows that the replaced store both writes and reads.
    EXPECT_EQ(kv.getNumberById("k").value_or(0), 1.0);

    for (const QString& file : {models, values}) {
        const QFileInfo fi(file);
        // The pattern finds the database and its log alike. The list is sorted by name, so the
        // database comes first, its name being the start of the log's.
        const QStringList aside = QDir(fi.absolutePath()).entryList({fi.fileName() + ".corrupt-*"}, QDir::Files);
        ASSERT_FALSE(aside.isEmpty()) << qPrintable(file);
        EXPECT_TRUE(aside.contains(aside[0] + "-wal"));   // kept together with the file
        QFile wal(fi.absolutePath() + "/" + aside[0] + "-wal");
        ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
        // The old log keeps its exact bytes, so it was moved aside and neither replayed into the
        // new database nor emptied.
        EXPECT_EQ(wal.readAll(), "stale");
    }
}
}
