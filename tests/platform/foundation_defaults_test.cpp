/*
 * Exercises the settings store, which keeps its values in one JSON file under the current home,
 * and the bundle helpers for the vendor identifier and the app flavour. setValue() changes memory;
 * the file is written later from the main loop, or at once by synchronize() or reload(). reload()
 * then reads the file of the home now set, so moving the home takes setHome() and reload(), and
 * both again to go back. All tests share one store, so they compare saveCount() with a value taken
 * earlier, not with a fixed number.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::UserDefaults;

namespace {
UserDefaults& defaults() { return UserDefaults::standard(); }
QString defaultsFile() { return platform::paths::preferences() + "/user-defaults.json"; }
}

TEST(FoundationUserDefaults, TypedValuesSurviveReload) {
    // The length is passed because the first byte is zero and would end a C string. 12 covers the
    // four escaped bytes, the seven of the text after them and the closing zero.
    const QByteArray blob("\x00\x01\xfe\xff binary", 12);
    const QVariantMap nested{{"name", QString::fromUtf8("峰流速")}, {"bytes", blob}, {"n", 3}};
    defaults().setValue("s", QString::fromUtf8("你好"));
    defaults().setValue("b", true);
    defaults().setValue("big", qint64(9007199254740993LL));   // 2^53 + 1: not a double
    defaults().setValue("d", 2.5);
    defaults().setValue("data", blob);
    defaults().setValue("map", nested);
    defaults().setValue("list", QVariantList{1, "two", QVariantList{3.5}});

    // Nothing has been synchronized, so reload() has to save these values first and then read them
    // back; the checks below see what came through the file, not the variants set above.
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("s"), QString::fromUtf8("你好"));
    EXPECT_TRUE(defaults().boolForKey("b"));
    EXPECT_EQ(defaults().integerForKey("big"), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("d"), 2.5);
    EXPECT_EQ(defaults().dataForKey("data"), blob);
    EXPECT_TRUE(defaults().dataForKey("s").isEmpty());
    EXPECT_TRUE(defaults().dictionaryForKey("list").isEmpty());
    const QVariantMap map = defaults().dictionaryForKey("map");
    EXPECT_EQ(map.value("name").toString(), QString::fromUtf8("峰流速"));
    // Had the bytes returned as plain base64 text, toByteArray() would give that text and not the
    // blob, so the file must tell bytes from strings even inside a map.
    EXPECT_EQ(map.value("bytes").toByteArray(), blob);
    EXPECT_EQ(map.value("n").toLongLong(), 3);
    const QVariantList list = defaults().arrayForKey("list");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].toString(), "two");
    EXPECT_DOUBLE_EQ(list[2].toList().value(0).toDouble(), 3.5);

    // Bytes are base64 in the file.
    QFile f(defaultsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(blob.toBase64()));

    // Missing keys give the type's default; an invalid value removes the key.
    EXPECT_EQ(defaults().stringForKey("missing"), QString());
    EXPECT_EQ(defaults().integerForKey("missing"), 0);
    EXPECT_FALSE(defaults().boolForKey("missing"));
    defaults().setValue("s", QVariant());
    defaults().reload();
    EXPECT_FALSE(defaults().contains("s"));
    EXPECT_TRUE(defaults().contains("b"));
}

TEST(FoundationUserDefaults, LooseTypesConvertLikeThePhone) {
    defaults().setValue("num", "12");
    defaults().setValue("yes", "YES");
    defaults().setValue("frac", 7.9);
    EXPECT_EQ(defaults().integerForKey("num"), 12);
    EXPECT_TRUE(defaults().boolForKey("yes"));
    // The fraction is cut off, not rounded: 7.9 gives 7, where rounding would give 8.
    EXPECT_EQ(defaults().integerForKey("frac"), 7);
    EXPECT_EQ(defaults().stringForKey("num"), "12");
    EXPECT_EQ(defaults().stringForKey("frac"), "7.9");
}

TEST(FoundationUserDefaults, CorruptFileStartsEmptyAndKeepsLaterWrites) {
    defaults().setValue("before", 1);
    // Writes the pending change now. Left pending, it would be saved by the reload() below, over
    // the damaged text the test puts there.
    ASSERT_TRUE(defaults().synchronize());
    {
        QFile f(defaultsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"before\": 1, \"half");
    }
    defaults().reload();
    // The text breaks off inside a string, so the whole file is refused; the complete entry for
    // "before" in it is not rescued, nor is the copy that was in memory.
    EXPECT_TRUE(defaults().allKeys().isEmpty());
    // The damaged file is kept aside, not silently destroyed.
    const QStringList aside = QDir(platform::paths::preferences()).entryList({"user-defaults.json.corrupt-*"});
    EXPECT_EQ(aside.size(), 1);

    defaults().setValue("after", QString("kept"));
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("after"), "kept");

    // A file that is valid JSON but not an object is treated the same way.
    {
        QFile f(defaultsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[1,2,3]");
    }
    defaults().reload();
    EXPECT_FALSE(defaults().contains("after"));
    defaults().setValue("again", true);
    defaults().reload();
    EXPECT_TRUE(defaults().boolForKey("again"));
}

TEST(FoundationUserDefaults, ReloadFollowsTheHome) {
    defaults().setValue("where", QString("first"));
    const QString first = platform::paths::home();
    QTemporaryDir other;
    platform::paths::setHome(other.path());
    // The pending "where" goes to the first home's file before the other home's is read, so it is
    // absent here and back at the end.
    defaults().reload();
    EXPECT_FALSE(defaults().contains("where"));
    for (const char* sub : {"Library/Caches", "Library/Preferences", "Documents", "tmp"})
        EXPECT_TRUE(QDir(other.path()).exists(sub)) << sub;
    platform::paths::setHome(first);
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("where"), "first");
}

TEST(FoundationUserDefaults, ChangesOfOneTurnAreSavedOnceAfterIt) {
    const quint64 before = defaults().saveCount();
    // Each value is about 200 KiB. Writing the file at every setter would put out 1 + 2 + ... + 30
    // = 465 such values, some 90 MiB, instead of one file of about 6 MiB.
    const QString big(200 * 1024, QChar('x'));   // large values must not be rewritten per setter
    for (int i = 0; i < 30; ++i)
        defaults().setValue(QString("key-%1").arg(i), big + QString::number(i));
    defaults().remove("key-0");
    defaults().setValue("last", 7);
    // The main loop has not run since the first setter, so no queued save can have happened. The
    // file check below also needs a home without earlier settings.
    EXPECT_EQ(defaults().saveCount(), before);
    EXPECT_FALSE(QFile::exists(defaultsFile()));

    ASSERT_TRUE(QTest::qWaitFor([&] { return defaults().saveCount() > before; }, 5000));
    // The wait stops as soon as the count rises; this extra turn lets a second queued save run, so
    // that the exact count below would catch it.
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults().saveCount(), before + 1);

    // What was written is the whole turn's state, readable by a fresh reader.
    QFile f(defaultsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(f.readAll()).object();
    // 30 keys from the loop, less key-0, plus "last" makes 30.
    EXPECT_EQ(saved.size(), 30);
    EXPECT_FALSE(saved.contains("key-0"));
    EXPECT_EQ(saved.value("key-29").toString(), big + "29");
    EXPECT_EQ(saved.value("last").toInt(), 7);
    defaults().reload();
    EXPECT_EQ(defaults().integerForKey("last"), 7);
    EXPECT_EQ(defaults().stringForKey("key-1"), big + "1");
}

// Setting what is stored already (also after a reload, where numbers come back as their JSON
// type) writes nothing; a real change among them still is saved.
TEST(FoundationUserDefaults, AValueSetToWhatItWasIsNoWrite) {
    const QVariantMap map{{"n", 3}, {"when", QDateTime(QDate(2026, 3, 1), QTime(8, 30), QTimeZone::utc())}};
    defaults().setValue("same-s", QString("kept"));
    defaults().setValue("same-n", 42);
    defaults().setValue("same-map", map);
    ASSERT_TRUE(defaults().synchronize());
    // From here the store holds values parsed from the file. The setters below must count as equal
    // to them, even for the date in the map, which has no JSON type of its own.
    defaults().reload();
    const quint64 before = defaults().saveCount();

    defaults().setValue("same-s", QString("kept"));
    defaults().setValue("same-n", qint64(42));
    defaults().setValue("same-map", map);
    ASSERT_TRUE(defaults().synchronize());
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults().saveCount(), before);

    defaults().setValue("same-n", 43);
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(defaults().saveCount(), before + 1);
    defaults().reload();
    EXPECT_EQ(defaults().integerForKey("same-n"), 43);
}

// A change followed by more in a block the same piece of work queued on the main loop (a notice
// posted for the rest of a start) is one write.
TEST(FoundationUserDefaults, ChangesFromBlocksQueuedBehindTheFirstAreOneWrite) {
    const quint64 before = defaults().saveCount();
    defaults().setValue("queued-a", 1);
    // The first setter asked for the save ahead of both blocks. Run at that place in the queue, it
    // would write queued-a alone and the later setters would need a second write, so it has to
    // wait until the nested block has run too.
    platform::dispatch::async_main([] {
        defaults().setValue("queued-b", 2);
        platform::dispatch::async_main([] { defaults().setValue("queued-c", 3); });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return defaults().saveCount() > before; }, 5000));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults().saveCount(), before + 1);
    QFile f(defaultsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(saved.value("queued-c").toInt(), 3);
}

TEST(FoundationUserDefaults, SynchronizeAndReloadSaveWhatIsPending) {
    const quint64 before = defaults().saveCount();
    defaults().setValue("now", QString("at once"));
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(defaults().saveCount(), before + 1);
    EXPECT_TRUE(QFile::exists(defaultsFile()));
    QCoreApplication::processEvents();   // the queued save finds nothing left to do
    EXPECT_EQ(defaults().saveCount(), before + 1);

    // Moving to another home first saves the pending change where it was made.
    defaults().setValue("pending", true);
    const QString first = platform::paths::home();
    QTemporaryDir other;
    platform::paths::setHome(other.path());
    defaults().reload();
    EXPECT_FALSE(defaults().contains("pending"));
    platform::paths::setHome(first);
    defaults().reload();
    EXPECT_TRUE(defaults().boolForKey("pending"));
}

TEST(FoundationHome, FoldersAndSettingsAreForTheUserAlone) {
    // The mask belongs to the whole process. With 022, plain creation gives folders 0755 and files
    // 0644, so the checks below fail unless the code narrows the modes itself.
    const mode_t oldMask = umask(022);   // what a desktop session usually has
    QTemporaryDir parent;
    // A path that does not exist yet is used because QTemporaryDir makes its own directory for the
    // owner alone, which would let the check on the home folder pass by itself.
    const QString home = parent.filePath("new-home");
    const QString first = platform::paths::home();
    platform::paths::setHome(home);
    defaults().reload();
    defaults().setValue("mobile", QString("13800000000"));
    ASSERT_TRUE(defaults().synchronize());

    const auto groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const char* sub : {"", "Library", "Library/Caches", "Library/Preferences", "Documents", "tmp"}) {
        const QString path = QDir(home).filePath(sub);
        EXPECT_TRUE(QFileInfo(path).isDir()) << sub;
        EXPECT_EQ((QFile::permissions(path) & groupOrOther).toInt(), 0) << sub;
    }
    EXPECT_EQ((QFile::permissions(defaultsFile()) & groupOrOther).toInt(), 0);

    // A file left readable by an earlier version is closed when read.
    QFile::setPermissions(defaultsFile(), QFile::permissions(defaultsFile()) | QFileDevice::ReadOther);
    // Reading alone must take the extra bit away: no value has changed, so no save is due that
    // could recreate the file with narrow permissions.
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("mobile"), "13800000000");
    EXPECT_EQ((QFile::permissions(defaultsFile()) & groupOrOther).toInt(), 0);

    umask(oldMask);
    platform::paths::setHome(first);
    defaults().reload();
}

TEST(FoundationBundle, VendorIdentifierIsMadeOnceAndKept) {
    const QString id = platform::bundle::vendorIdentifier();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(platform::bundle::vendorIdentifier(), id);
    defaults().reload();
    EXPECT_EQ(platform::bundle::vendorIdentifier(), id);
    EXPECT_EQ(defaults().stringForKey("kestova.vendorIdentifier"), id);

    // A damaged stored value is replaced by a good one.
    defaults().setValue("kestova.vendorIdentifier", QString("garbage"));
    const QString fresh = platform::bundle::vendorIdentifier();
    EXPECT_NE(fresh, "garbage");
    // 8 + 4 + 4 + 4 + 12 hex digits and four hyphens make 36 characters.
    EXPECT_EQ(fresh.size(), 36);
}

TEST(FoundationBundle, FlavourFollowsTheIdentifier) {
    // The last row shows the fallback: an identifier that is not known counts as Store.
    const struct { const char* id; platform::Flavour flavour; } cases[] = {
        {"com.kestova.patient", platform::Flavour::Store},
        {"com.kestova.patient.inhouse", platform::Flavour::InHousePatient},
        {"com.kestova.doctor.inhouse", platform::Flavour::InHouseDoctor},
        {"org.example.unknown", platform::Flavour::Store},
    };
    for (const auto& c : cases) {
        platform::bundle::setIdentifier(c.id);
        EXPECT_EQ(platform::bundle::identifier(), c.id);
        EXPECT_EQ(platform::bundle::flavour(), c.flavour) << c.id;
    }
    platform::bundle::setIdentifier({});
    EXPECT_FALSE(platform::bundle::identifier().isEmpty());
    EXPECT_FALSE(platform::bundle::shortVersion().isEmpty());
    EXPECT_FALSE(platform::bundle::deviceModel().isEmpty());
}
