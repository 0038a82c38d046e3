// The key-value store and the object caches.
#include "core/db/Database.h"
#include "core/storage/KQCacheHelper.h"
#include "core/storage/KQKeyValueStore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Exercises the shared key-value store and the two-level object cache, then looks beneath them at
// the SQLite rows and the cache files. Values go in through the shared instances; some are read
// back through a second queue or a fresh cache on the same name, so that memory cannot answer for
// the disk. The counts of files and removed entries hold only if the shared cache starts each test
// empty.
TEST(KeyValueStore, NumbersStringsAndObjects) {
    auto& kv = KQKeyValueStore::sharedInstance();
    EXPECT_FALSE(kv.getNumberById("never").has_value());

    kv.putNumber(1500000000, "task-1");
    kv.putNumber(1500000300, "task-1");
    // The second put on an id replaces the first, so the later number is the one read.
    EXPECT_EQ(kv.getNumberById("task-1").value(), 1500000300.0);

    kv.putString("it's \"quoted\"", "s");
    kv.putString(QString(), "s");   // null is ignored, the row stays
    EXPECT_EQ(kv.getStringById("s").value(), "it's \"quoted\"");
    // The typed getters do not convert: an id holding text gives no number.
    EXPECT_FALSE(kv.getNumberById("s").has_value());

    kv.putObject(QJsonObject{{"a", 1}}, "o");
    kv.putObject(QJsonValue(5), "o");   // not an array or object: not stored
    EXPECT_EQ(kv.getObjectById("o").toObject().value("a").toInt(), 1);
    EXPECT_FALSE(kv.getNumberById("o").has_value());   // stored value is not an array
    kv.deleteObjectById("o");
    EXPECT_TRUE(kv.getObjectById("o").isUndefined());

    // One row per id, laid out as the file format says.
    const QString file = QDir(platform::paths::documents()).filePath("KQKeyValueStore.db");
    ASSERT_TRUE(QFile::exists(file));
    db::DatabaseQueue q(file);
    q.inDatabase([](db::Database& d) {
        db::ResultSet rs = d.executeQuery("SELECT json, createdTime, typeof(createdTime) AS t FROM KQKeyValueTable WHERE id = ?", {"task-1"});
        ASSERT_TRUE(rs.next());
        // A number is kept as a JSON array of one element, which is why the number getter finds
        // nothing in a stored object.
        EXPECT_EQ(rs.stringForColumn("json"), "[1500000300]");
        EXPECT_EQ(rs.stringForColumn("t"), "text");
        EXPECT_FALSE(rs.next());
    });
}

TEST(KeyValueStore, UnreadableRowGivesNothing) {
    auto& kv = KQKeyValueStore::sharedInstance();
    kv.putNumber(1, "x");
    // Goes round the put methods to plant text that does not parse. Both getters must then report
    // absence in their own way: an empty optional and an undefined value.
    kv.store().inDatabase([](db::Database& d) {
        d.executeUpdate("UPDATE KQKeyValueTable SET json = ? WHERE id = ?", {"{not json", "x"});
    });
    EXPECT_FALSE(kv.getNumberById("x").has_value());
    EXPECT_TRUE(kv.getObjectById("x").isUndefined());
}

TEST(ObjectCache, MemoryAndDiskLevelsWithHashedNames) {
    auto& helper = KQCacheHelper::sharedInstance();
    // Used directly as a file name, this key would climb out of the cache folder.
    const QString key = "../voice/123.caf";
    helper.setObject(QByteArray("AMR-bytes"), key);
    helper.setObject(QVariantMap{{"value", QJsonObject{{"k", 1}}}, {"date", 12.5}}, "entry");
    EXPECT_TRUE(helper.containsObjectForKey(key));
    EXPECT_EQ(helper.objectForKey(key).toByteArray(), "AMR-bytes");

    auto cache = helper.globalCache();
    EXPECT_TRUE(cache->directory().startsWith(platform::paths::caches()));
    const QStringList files = QDir(cache->directory()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    for (const QString& f : files) EXPECT_FALSE(f.contains("voice"));   // named by a hash, not the key

    // A fresh instance with the same name reads the disk level.
    storage::ObjectCache other(cache->name());
    // The new instance has nothing in memory, so the nested JSON object and the number must
    // survive being written to the file.
    const QVariantMap entry = other.objectForKey("entry").toMap();
    EXPECT_EQ(entry.value("date").toDouble(), 12.5);
    EXPECT_EQ(entry.value("value").toJsonObject().value("k").toInt(), 1);

    // A damaged file reads as absent.
    QFile f(QDir(cache->directory()).filePath(storage::ObjectCache::fileNameForKey("entry")));
    // Opening for writing only empties the file first, so nothing of the good entry is left. A
    // third instance reads it because the second may still hold the entry in memory.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    storage::ObjectCache third(cache->name());
    EXPECT_FALSE(third.objectForKey("entry").isValid());

    helper.removeObjectForKey(key);
    EXPECT_FALSE(helper.containsObjectForKey(key));
}

TEST(ObjectCache, CountLimitsDropTheOldest) {
    storage::ObjectCache c("Limited");
    c.setMemoryCountLimit(2);
    c.setDiskCountLimit(3);
    for (int i = 0; i < 5; ++i) {
        c.setObject(i, QString::number(i));
        QFile f(QDir(c.directory()).filePath(storage::ObjectCache::fileNameForKey(QString::number(i))));
        // Gives the files distinct ages, since five quick writes could share one time: entry 0 is
        // dated 10 seconds back and entry 4 only 6. When entry 3 makes four files, 0 is the oldest
        // and goes. ReadWrite leaves the cached bytes intact.
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(QDateTime::currentDateTime().addSecs(i - 10), QFileDevice::FileModificationTime);
    }
    EXPECT_LE(c.diskCount(), 3);
    EXPECT_FALSE(c.memoryContains("0"));
    EXPECT_TRUE(c.memoryContains("4"));
    EXPECT_TRUE(c.diskContains("4"));
    EXPECT_FALSE(c.diskContains("0"));
}

TEST(ObjectCache, BlocksRunOffTheMainThread) {
    auto& helper = KQCacheHelper::sharedInstance();
    helper.setObject(QByteArray("x"), "k");   // in memory
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    QByteArray got;
    helper.objectForKey("k", [&](const QString&, const QVariant& v) {
        onMain = platform::dispatch::isMainThread();
        got = v.toByteArray();
        // Counted last, so once the main thread sees 2 calls the plain byte array is already
        // written.
        ++calls;
    });
    helper.setObject(QByteArray("y"), "k2", [&] { onMain = onMain || platform::dispatch::isMainThread(); ++calls; });
    int removedTotal = -1;
    std::atomic<bool> ended{false};
    // Both blocks must have finished before the removal starts; otherwise k2 might not be stored
    // yet and the total would not be 2.
    QTRY_VERIFY_WITH_TIMEOUT(calls == 2, 5000);
    helper.removeAllObjectsWithProgressBlock([&](int, int total) { removedTotal = total; },
                                             [&](bool error) { EXPECT_FALSE(error); ended = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 5000);
    // Speaks for the read and write blocks only; the removal blocks do not record their thread.
    EXPECT_FALSE(onMain);
    EXPECT_EQ(got, "x");
    EXPECT_EQ(removedTotal, 2);
    EXPECT_FALSE(helper.containsObjectForKey("k2"));
}

} // namespace
