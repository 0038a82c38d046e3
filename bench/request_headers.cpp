// Building the signed header set of a typical POST (goal: at most 20 µs).
#include "bench_home.h"
#include "core/request/KQNetWorkManager.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Paths.h"
#include "platform/services/SecretStore.h"
#include "shell/AppFeatures.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The body mixes strings, an integer, an array and non-ASCII text, so the timed calls meet more
// than flat ASCII values. QJsonObject keeps its keys sorted, so the order written here is not the
// order of iteration.
QJsonObject typicalPost() {
    return QJsonObject{
        {QStringLiteral("pefId"), QStringLiteral("8f14e45fceea167a5a36dedd4bea2543")},
        {QStringLiteral("estimatePEF"), 420},
        {QStringLiteral("date"), QStringLiteral("2026-03-01 08:30:00")},
        {QStringLiteral("remark"), QStringLiteral("早晨/饭前 测量")},
        {QStringLiteral("values"), QJsonArray{410, 415, 420}},
        {QStringLiteral("photoUrl"), QStringLiteral("https://img.kestova.com/a/b.png")},
    };
}

// Parameters and manager are fetched before the loop, which leaves only the header building in the
// timing. The calls run against the user id and token that main sets before starting the
// benchmarks.
void BM_PackageHttpHeaderForPost(benchmark::State& state) {
    const QJsonObject params = typicalPost();
    auto& manager = KQNetWorkManager::sharedInstance();
    for (auto _ : state) {
        QVariantMap headers = manager.packageHttpHeaderWithParams(params, QStringLiteral("CreateMedicineInfo"));
        benchmark::DoNotOptimize(headers);
    }
}
BENCHMARK(BM_PackageHttpHeaderForPost)->Unit(benchmark::kMicrosecond);

void BM_SignatureOnly(benchmark::State& state) {
    const QJsonObject params = typicalPost();
    auto& manager = KQNetWorkManager::sharedInstance();
    for (auto _ : state) {
        // The timestamp is a fixed string, so every iteration signs identical input.
        QString sign = manager.getSignString(params, QStringLiteral("1772354400.123456"));
        benchmark::DoNotOptimize(sign);
    }
}
BENCHMARK(BM_SignatureOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchhome::settle();
    QCoreApplication app(argc, argv);
    registerAppFeatures();
    QTemporaryDir home;
    platform::paths::setHome(home.path());
    platform::SecretStore::shared().useMemoryOnly();
    // The reload comes after the temporary home and the memory-only store are in place, and before
    // the setters, whose values a later reload could replace.
    NimbUser::sharedInstance().reloadFromStorage();
    NimbUser::sharedInstance().setUserId(QStringLiteral("10001"));
    NimbUser::sharedInstance().setAccessToken(QStringLiteral("0123456789abcdef0123456789abcdef"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    NimbUser::sharedInstance().clearNimbUser();
    return 0;
}
