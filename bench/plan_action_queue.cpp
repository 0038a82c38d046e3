// Flushing the plan-task action queue: 1,000 queued actions of one user are counted and pruned in
// the database, grouped by plan service, merged by task into request bodies and serialised.
#include "bench_home.h"
#include "core/model/CachedActionModel.h"
#include "core/model/Store.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Paths.h"
#include "shell/AppFeatures.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the way from queued rows to request bodies in two cuts: the whole flush from the store to
// serialised JSON, and the merge alone on rows already loaded. Both fill the store through
// fillQueue, which clears what was there, so neither depends on the other having run. main sets a
// temporary home folder before the benchmarks touch the store.
const QString kUser = QStringLiteral("bench-user");

void fillQueue(int count) {
    model::Store::removeWhere<CachedActionModel>();
    QList<CachedActionModel> rows;
    for (int i = 0; i < count; ++i) {
        CachedActionModel r;
        r.currentUserId = kUser;
        // 40 is even, so a task stays within one form id: i = 1 and i = 41 both give rp-1 and
        // task-1. A count of 1000 makes 40 tasks of 25 actions, 20 tasks to each id.
        r.recoveryPlanStreamFormId = QStringLiteral("rp-%1").arg(i % 2);
        r.planId = QStringLiteral("plan-1");
        r.taskId = QStringLiteral("task-%1").arg(i % 40);
        r.actionGroupId = QStringLiteral("group-%1").arg(i % 40);
        r.actionId = QStringLiteral("action-%1").arg(i);
        r.actionContent = QStringLiteral("记录");
        // Only tasks whose number divides by 5 carry values, the same one in all their rows: i = 5
        // and i = 45 both give task-5 the value "1".
        if (i % 5 == 0) r.actionValue = QString::number(i % 4);
        rows.append(r);
    }
    // One transaction around all the inserts spares a commit for each row.
    model::Store::inTransaction([&] { for (const auto& r : rows) model::Store::insert(r); });
}

void BM_FlushThousandQueuedActions(benchmark::State& state) {
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Refilled for each iteration with the clock stopped, so every timed flush starts from the
        // same 1000 rows.
        fillQueue(1000);
        state.ResumeTiming();
        const CachedActionModel::FlushPlan plan = CachedActionModel::prepareFlush(kUser);
        for (const QList<CachedActionModel>& batch : plan.batches) {
            const auto body = SubmitActionModel::getSubmitActionModelFromCacheActionModelList(batch);
            bytes += QJsonDocument(*body).toJson(QJsonDocument::Compact).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FlushThousandQueuedActions)->Unit(benchmark::kMillisecond);

void BM_MergeThousandRows(benchmark::State& state) {
    fillQueue(1000);
    // Unlike the flush, this merges the rows of both form ids as one list.
    const QList<CachedActionModel> rows = model::Store::search<CachedActionModel>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SubmitActionModel::getSubmitActionModelFromCacheActionModelList(rows));
    }
}
BENCHMARK(BM_MergeThousandRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchhome::settle();
    QCoreApplication app(argc, argv);
    registerAppFeatures();
    QTemporaryDir home;
    platform::paths::setHome(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
