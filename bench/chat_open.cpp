// Opening a conversation: the list reads one page (and one row more) and builds ten cells, so the first
// frame with 10,000 stored messages should cost about what it costs with 10 (goal: at most 1.2
// times), against a bare widget paint of the same size in the same run.
#include "bench_home.h"
#include "chat/ChatStore.h"
#include "chat/ChatTableView.h"
#include "core/model/KQMessage.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "shell/AppFeatures.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kUser = QStringLiteral("bench-user");

void fillSession(const QString& session, int count) {
    QList<KQMessage> batch;
    for (int i = 0; i < count; ++i) {
        KQMessage m;
        m.messageId = session + QString::number(i);
        m.recordId = session;
        m.currentUserId = kUser;
        m.senderId = i % 2 ? kUser : QStringLiteral("doctor");
        m.content = QStringLiteral("第%1条消息，今天感觉怎么样？").arg(i);
        m.recordType = 1;
        m.isRead = 1;
        m.sendStatus = KQMessage::StatusDone;
        m.sendDate = 1765000000000 + qint64(i) * 61000;
        batch << m;
        if (batch.size() == 500) {
            chatstore::saveMessages(batch);
            batch.clear();
        }
    }
    if (!batch.isEmpty()) chatstore::saveMessages(batch);
}

void openList(benchmark::State& state, const QString& session) {
    for (auto _ : state) {
        ChatTableView list;
        list.resize(375, 553);
        list.setRecordId(session);
        list.setRecordType(1);
        list.firstFetchMessageFromDataBase();
        QPixmap frame(list.size());
        list.render(&frame);
        if (list.cellArray().size() != 10) state.SkipWithError("not one page");
    }
}

void BM_OpenChatWith10Stored(benchmark::State& state) { openList(state, QStringLiteral("small")); }
BENCHMARK(BM_OpenChatWith10Stored)->Unit(benchmark::kMillisecond);

void BM_OpenChatWith10000Stored(benchmark::State& state) { openList(state, QStringLiteral("large")); }
BENCHMARK(BM_OpenChatWith10000Stored)->Unit(benchmark::kMillisecond);

// The reads alone: the newest page with one row more (whether older ones remain).
void readPage(benchmark::State& state, const QString& session) {
    const QString uid = KQUtils::currentUserId();
    for (auto _ : state) {
        auto rows = chatstore::queryConversationPage(uid, session, 1, std::nullopt, {}, 11);
        benchmark::DoNotOptimize(rows);
    }
}
void BM_ReadPageOf10(benchmark::State& state) { readPage(state, QStringLiteral("small")); }
BENCHMARK(BM_ReadPageOf10)->Unit(benchmark::kMillisecond);
void BM_ReadPageOf10000(benchmark::State& state) { readPage(state, QStringLiteral("large")); }
BENCHMARK(BM_ReadPageOf10000)->Unit(benchmark::kMillisecond);

void BM_BareWidgetPaint(benchmark::State& state) {
    for (auto _ : state) {
        QWidget w;
        w.resize(375, 553);
        QPixmap frame(w.size());
        w.render(&frame);
    }
}
BENCHMARK(BM_BareWidgetPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchhome::settle();
    QApplication app(argc, argv);
    registerAppFeatures();
    QTemporaryDir home;
    platform::paths::setHome(home.path());
    NimbUser::sharedInstance().setUserId(kUser);
    fillSession(QStringLiteral("small"), 10);
    fillSession(QStringLiteral("large"), 10000);
    chatstore::createMessageIndex();   // as the app does at start
    platform::dispatch::waitForBackground();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
