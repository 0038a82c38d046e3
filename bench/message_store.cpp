// The chat message store: storing 10,000 messages (every column, every index) side by side with
// raw SQLite prepared inserts in one transaction, and one 10-message page of a chat at 100,000
// stored messages.
#include "bench_home.h"
#include "chat/ChatStore.h"
#include "core/model/KQMessage.h"
#include "core/model/Store.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Paths.h"
#include "shell/AppFeatures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// main() signs in this same id. The page query below passes only a chat's id and no user, so the
// two must agree.
const QString kUser = QStringLiteral("bench-user");

// The same i and chats give the same message, so both store benchmarks write equal rows. Messages
// are dealt out in turn: i = 107 with 50 chats is "msg-107" in "chat-7", sent by the user to
// "doctor-7". As both chat counts used here are even, a chat gets only odd or only even numbers,
// and its messages all go one way. chats must not be 0.
KQMessage makeMessage(int i, int chats) {
    KQMessage m;
    m.currentUserId = kUser;
    m.messageId = QStringLiteral("msg-%1").arg(i);
    m.senderId = i % 2 ? kUser : QStringLiteral("doctor-%1").arg(i % chats);
    m.senderName = QStringLiteral("李医生");
    m.senderAvatar = QStringLiteral("http://127.0.0.1/avatar/%1.png").arg(i % chats);
    m.recieverId = i % 2 ? QStringLiteral("doctor-%1").arg(i % chats) : kUser;
    m.recieverName = QStringLiteral("患者");
    m.recieverAvatar = QStringLiteral("http://127.0.0.1/avatar/me.png");
    m.content = QStringLiteral("第%1条消息：今天感觉怎么样？按时用药了吗？").arg(i);
    m.voiceLength = 0;
    // One second between messages, hence 50 seconds between neighbours of one chat when there are
    // 50 chats. The sendTime text below stays the same for all.
    m.sendDate = 1700000000000LL + i * 1000LL;
    m.sendTime = QStringLiteral("2023-11-15 06:13:20");
    m.contentType = 0;
    m.recordType = 3;
    m.recordId = QStringLiteral("chat-%1").arg(i % chats);
    m.isRead = i % 2;
    // Outside the statuses 1, 2 and 4 of the raw table's partial index, so these rows add no
    // entries to it.
    m.sendStatus = 3;
    return m;
}

// Deletes the rows but keeps the table and its indexes, so the next store pays for index upkeep
// again.
void resetMessages() {
    model::Store::queue().inDatabase([](db::Database& d) { d.executeStatements(QStringLiteral("DELETE FROM KQMessageTable")); });
}

void BM_StoreMessages(benchmark::State& state) {
    QList<KQMessage> rows;
    for (int i = 0; i < 10000; ++i) rows << makeMessage(i, 50);
    // Any row this leaves is removed by the reset before the first timed pass.
    chatstore::saveMessage(KQMessage{});
    chatstore::createMessageIndex();
    for (auto _ : state) {
        state.PauseTiming();
        resetMessages();
        state.ResumeTiming();
        chatstore::saveMessages(rows);
    }
    // Gives messages per second, directly comparable with the raw SQLite figure.
    state.SetItemsProcessed(state.iterations() * rows.size());
}

void BM_StoreMessagesRawSqlite(benchmark::State& state) {
    QList<KQMessage> rows;
    for (int i = 0; i < 10000; ++i) rows << makeMessage(i, 50);
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(QDir(dir.path()).filePath(QStringLiteral("raw.db")).toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE m (currentUserId TEXT, messageId TEXT, senderId TEXT, senderName TEXT, senderAvatar TEXT,"
                 " recieverId TEXT, recieverName TEXT, recieverAvatar TEXT, content TEXT, voiceFilePath TEXT,"
                 " imageFilePath TEXT, voiceLength REAL, sendTime TEXT, sendDate INTEGER, contentType INTEGER,"
                 " recordType INTEGER, messageType INTEGER, recordId TEXT, announcementList TEXT,"
                 " doctorTeamSendRecord INTEGER, canSend INTEGER, isRead INTEGER, isPlayed INTEGER, sendStatus INTEGER);"
                 // The store's own indexes on the message table, one for one.
                 "CREATE UNIQUE INDEX mu ON m (messageId, currentUserId);"
                 "CREATE INDEX m1 ON m (recordId, currentUserId);"
                 "CREATE INDEX m2 ON m (recordType, currentUserId);"
                 "CREATE INDEX m3 ON m (recordType, currentUserId, isRead);"
                 "CREATE INDEX m4 ON m (recordId, currentUserId, sendDate);"
                 "CREATE INDEX m5 ON m (recordId, currentUserId, isRead);"
                 "CREATE INDEX m6 ON m (recordType, currentUserId, sendDate);"
                 "CREATE INDEX m7 ON m (currentUserId, senderId) WHERE sendStatus IN (1, 2, 4);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Prepared once and reused for all rows. The 24 markers follow the column order of the table
    // above, so a new column needs its marker and its binding too.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO m VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    // A null string is stored as NULL, an empty one as empty text. The length is in bytes, two per
    // UTF-16 unit: three Chinese characters give 6. SQLITE_TRANSIENT makes SQLite copy the text
    // during the call.
    auto text = [&](int i, const QString& s) {
        if (s.isNull()) sqlite3_bind_null(st, i);
        else sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, later passes would replace rows with the same ids and no longer measure
        // plain inserts.
        sqlite3_exec(db, "DELETE FROM m", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // One transaction for all rows; otherwise each insert would be committed on its own, and
        // the commits would dominate the time.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const KQMessage& m : rows) {
            text(1, m.currentUserId); text(2, m.messageId); text(3, m.senderId); text(4, m.senderName);
            text(5, m.senderAvatar); text(6, m.recieverId); text(7, m.recieverName); text(8, m.recieverAvatar);
            text(9, m.content); text(10, m.voiceFilePath); text(11, m.imageFilePath);
            sqlite3_bind_double(st, 12, m.voiceLength); text(13, m.sendTime); sqlite3_bind_int64(st, 14, m.sendDate);
            sqlite3_bind_int64(st, 15, m.contentType); sqlite3_bind_int64(st, 16, m.recordType);
            sqlite3_bind_int64(st, 17, m.messageType); text(18, m.recordId); text(19, QStringLiteral("[]"));
            sqlite3_bind_int64(st, 20, m.doctorTeamSendRecord); sqlite3_bind_int64(st, 21, m.canSend);
            sqlite3_bind_int64(st, 22, m.isRead); sqlite3_bind_int64(st, 23, m.isPlayed); sqlite3_bind_int64(st, 24, m.sendStatus);
            sqlite3_step(st);
            // A statement must be reset before it can take new bindings. Old values survive a
            // reset, but all 24 are bound again for each row.
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows.size());
}

void BM_MessagePageAt100k(benchmark::State& state) {
    // Clears what the store benchmarks left, whose ids overlap with these but are spread over 50
    // chats.
    resetMessages();
    QList<KQMessage> rows;
    for (int i = 0; i < 100000; ++i) rows << makeMessage(i, 100);
    chatstore::saveMessages(rows);
    chatstore::createMessageIndex();
    QCoreApplication::processEvents();
    // The index build runs on the pool: wait for it before measuring.
    bool indexed = false;
    // Polls the schema until the index is listed. The name must be exactly the one the store
    // creates, since nothing else ends the loop.
    while (!indexed) {
        model::Store::queue().inDatabase([&](db::Database& d) {
            auto rs = d.executeQuery(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'message_recordId_userId_sendDate_index'"));
            indexed = rs.next();
        });
    }
    int i = 0;
    for (auto _ : state) {
        // Moves on to another chat each time, going round all 100, so that the figure does not
        // rest on one chat's pages.
        const QList<KQMessage> page = chatstore::queryMessagePageWithRecordId(QStringLiteral("chat-%1").arg(i++ % 100), 20, 10);
        benchmark::DoNotOptimize(page);
        // Each chat holds 1,000 messages, so a full page is expected; a shorter one would make the
        // time meaningless.
        if (page.size() != 10) state.SkipWithError("short page");
    }
}

BENCHMARK(BM_StoreMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreMessagesRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessagePageAt100k)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchhome::settle();
    // No widgets are built here, so the core application is enough and no display platform is
    // needed.
    QCoreApplication app(argc, argv);
    registerAppFeatures();
    QTemporaryDir home;
    // Must precede the first use of the store, so that its database is created in the temporary
    // folder.
    platform::paths::setHome(home.path());
    NimbUser::sharedInstance().setUserId(kUser);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
