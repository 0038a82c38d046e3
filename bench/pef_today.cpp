// Opening today's PEF from the cache with 1,000 stored readings of the user: the page shows the
// cached summary before any server answer. Measured: reading the user's row (1,000 readings) and
// mapping it (the model work), and the card's redraw with it.
#include "bench_home.h"
#include "core/model/PEFModels.h"
#include "core/model/Store.h"
#include "core/session/NimbUser.h"
#include "pef/PEFCache.h"
#include "pef/TodayPEFView.h"
#include "platform/foundation/Paths.h"
#include "shell/AppFeatures.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kUser = QStringLiteral("bench-user");

void fillCache() {
    DailyPEFList summary;
    summary.estimatePEF = 574;
    summary.bestPEF = 610;
    summary.lastData = 480;
    summary.normalRange = 459;
    summary.pefDailyVariationRate = 0.12;
    summary.controlLevel = QStringLiteral("部分控制");
    for (int i = 0; i < 1000; ++i) {
        HealthPEFModel r;
        r.pefId = QString::number(i);
        r.date = QStringLiteral("%1:%2").arg(i / 60 % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'));
        r.estimatePEF = 300 + i % 300;
        r.level = i % 3 ? QStringLiteral("控制") : QStringLiteral("部分控制");
        summary.value.append(r);
    }
    pefcache::replaceDailyList(kUser, summary, pefcache::today());
    // Other users' rows beside it.
    for (int u = 0; u < 20; ++u) pefcache::replaceDailyList(QStringLiteral("other-%1").arg(u), summary, pefcache::today());
}

void BM_TodayFromCacheModelWork(benchmark::State& state) {
    for (auto _ : state) {
        auto list = pefcache::dailyList(kUser);
        benchmark::DoNotOptimize(list);
        if (!list || list->value.size() != 1000) state.SkipWithError("cache not read");
    }
}
BENCHMARK(BM_TodayFromCacheModelWork)->Unit(benchmark::kMillisecond);

void BM_TodayFromCacheFirstFrame(benchmark::State& state) {
    TodayPEFView card;
    for (auto _ : state) {
        auto list = pefcache::dailyList(kUser);
        card.setDailyPEFList(*list);
        benchmark::DoNotOptimize(card.cardHeight());
    }
}
BENCHMARK(BM_TodayFromCacheFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchhome::settle();
    QApplication app(argc, argv);
    registerAppFeatures();
    QTemporaryDir home;
    platform::paths::setHome(home.path());
    fillCache();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
