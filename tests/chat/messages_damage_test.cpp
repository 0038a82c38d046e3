// A damaged database page: a read that meets it fails instead of answering a short list, and what
// the device has not sent yet (own unsent messages, the queue of plan actions) is carried from the
// damaged file into the fresh one that replaces it.
#include "messages_fixture.h"
#include "chat/ChatStore.h"

#include "core/db/Database.h"
#include "core/model/CachedActionModel.h"
#include "core/model/Store.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

class MessagesDamageTest : public MessagesTest {
protected:
    static constexpr int kMessages = 300;
    static constexpr int kUnsent = 10;
    static constexpr int kQueued = 6;

    // Six queued actions, then ten own messages not sent (new or failed), then the sent history.
    void fillStore() {
        for (int i = 0; i < kQueued; ++i) {
            CachedActionModel r;
            r.currentUserId = NimbUser::sharedInstance().userId();
            r.recoveryPlanStreamFormId = QStringLiteral("rp-1001");
            r.taskId = QStringLiteral("t-%1").arg(i);
            r.actionId = QStringLiteral("a-%1").arg(i);
            ASSERT_GT(model::Store::insert(r), 0);
        }
        const QString me = NimbUser::sharedInstance().userId();
        QList<KQMessage> all;
        for (int i = 0; i < kMessages; ++i) {
            const bool unsent = i < kUnsent;
            KQMessage m = message(QStringLiteral("%1-%2").arg(unsent ? "temp" : "m").arg(i), QStringLiteral("s1"),
                                  unsent || i % 2 ? me : QStringLiteral("doc"), QString(), 1000 + i, 1);
            m.content = QStringLiteral("第%1条消息 ").arg(i).repeated(20);
            if (unsent) m.sendStatus = i % 2 ? KQMessage::StatusFailed : KQMessage::StatusNew;
            all << m;
        }
        ASSERT_TRUE(chatstore::saveMessages(all));
    }
    static QStringList unsentIds() {
        QStringList ids;
        for (int i = 0; i < kUnsent; ++i) ids << QStringLiteral("temp-%1").arg(i);
        return ids;
    }
    // Overwrites whole pages of the closed file with noise.
    static void damagePages(const QString& path, const QList<qint64>& pages, qint64 pageSize) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray noise(int(pageSize), '\x5a');
        for (qint64 page : pages) {
            ASSERT_TRUE(f.seek((page - 1) * pageSize));
            ASSERT_EQ(f.write(noise), pageSize);
        }
    }
    static QStringList setAsideFiles(const QString& path) {
        const QFileInfo fi(path);
        return QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files);
    }
    static bool told() { return KQUtils::hudHistory().contains(QStringLiteral("info:") + db::Database::salvageIncompleteText()); }
    QList<KQMessage> allMessages(bool* complete) {
        return model::Store::search<KQMessage>(QStringLiteral("currentUserId = ?"), {NimbUser::sharedInstance().userId()},
                                               QStringLiteral("sendDate"), 0, 0, complete);
    }
};

TEST_F(MessagesDamageTest, UnsentRowsOutliveADamagedMiddleAndLastPage) {
    actAs(QStringLiteral("u-1"));
    KQUtils::clearHudHistory();
    fillStore();
    const QString path = model::Store::queue().path();
    model::Store::closeShared();   // the app goes away; its log is folded into the file

    qint64 pageSize = 0, pageCount = 0;
    QList<qint64> leaves;
    {
        db::Database probe(path);
        ASSERT_TRUE(probe.open());
        db::ResultSet size = probe.executeQuery(QStringLiteral("PRAGMA page_size"));
        ASSERT_TRUE(size.next());
        pageSize = size.statement().columnInt64(0);
        db::ResultSet count = probe.executeQuery(QStringLiteral("PRAGMA page_count"));
        ASSERT_TRUE(count.next());
        pageCount = count.statement().columnInt64(0);
        db::ResultSet rs = probe.executeQuery(QStringLiteral(
            "SELECT pageno FROM dbstat WHERE name = 'KQMessageTable' AND pagetype = 'leaf' ORDER BY pageno"));
        while (rs.next()) leaves << rs.statement().columnInt64(0);
    }
    ASSERT_GT(leaves.size(), 20);
    damagePages(path, {leaves[leaves.size() / 2], pageCount}, pageSize);

    // The next start: the history cannot be read whole, and the read says so.
    bool complete = true;
    EXPECT_TRUE(allMessages(&complete).isEmpty());
    EXPECT_FALSE(complete);

    // The damaged file is kept aside; the fresh one holds every unsent message and queued action.
    EXPECT_EQ(setAsideFiles(path).size(), 1);
    const QList<KQMessage> after = allMessages(&complete);
    EXPECT_TRUE(complete);
    QStringList ids;
    for (const KQMessage& m : after) ids << m.messageId;
    EXPECT_EQ(ids, unsentIds());
    for (const KQMessage& m : after) {
        EXPECT_NE(m.sendStatus, KQMessage::StatusDone) << m.messageId.toStdString();
        EXPECT_TRUE(m.content.startsWith(QStringLiteral("第%1条消息 ").arg(m.messageId.mid(5)))) << m.messageId.toStdString();
    }
    const QList<CachedActionModel> queued = model::Store::search<CachedActionModel>();
    ASSERT_EQ(queued.size(), kQueued);
    EXPECT_EQ(queued.front().actionId, QStringLiteral("a-0"));
    EXPECT_EQ(queued.back().actionId, QStringLiteral("a-5"));
    // The pages lost may have held something unsent: the user hears of it.
    KS_TRY_VERIFY(told());

    // The fresh file is a working store: the message layer's own reads and writes go on.
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("temp-3"))->sendStatus, KQMessage::StatusFailed);
    ASSERT_TRUE(chatstore::saveMessage(message(QStringLiteral("m-new"), QStringLiteral("s1"), QStringLiteral("doc"), QString(), 5000)));
    EXPECT_EQ(chatstore::queryLastMessageWithRecordId(QStringLiteral("s1"))->messageId, QStringLiteral("m-new"));
}

TEST_F(MessagesDamageTest, AFileWithoutAReadableSchemaStartsAfreshAndTellsTheUser) {
    actAs(QStringLiteral("u-1"));
    KQUtils::clearHudHistory();
    fillStore();
    const QString path = model::Store::queue().path();
    model::Store::closeShared();
    damagePages(path, {1}, 4096);

    bool complete = false;
    EXPECT_TRUE(allMessages(&complete).isEmpty());
    EXPECT_TRUE(complete);   // the fresh file, read whole
    EXPECT_EQ(setAsideFiles(path).size(), 1);
    EXPECT_TRUE(model::Store::search<CachedActionModel>().isEmpty());
    KS_TRY_VERIFY(told());
}

} // namespace
