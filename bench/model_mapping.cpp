// Mapping a 200-item doctor-list reply to models, against parsing the same bytes
// (goal: mapping at most twice the time of QJsonDocument::fromJson).
#include "core/model/AttentionDoctorModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

// Builds one compact JSON reply of 200 doctors and times two steps over it apart: turning the
// bytes into a QJsonDocument, and turning the already parsed array into models. Both benchmarks
// take their input from the same generator, which gives the same bytes on each call, so their
// times can be set against each other. Each prepares that input before its loop, which keeps the
// generation out of the measurement.
QByteArray doctorListReply() {
    QJsonArray list;
    for (int i = 0; i < 200; ++i) {
        // The price changes its JSON type from item to item, so the mapping meets both: i = 0
        // gives the string "39", i = 1 the number 29.9.
        list.append(QJsonObject{
            {QStringLiteral("id"), QString::number(100000 + i)},
            {QStringLiteral("name"), QStringLiteral("医生%1").arg(i)},
            {QStringLiteral("clinicLevel"), QStringLiteral("主任医师")},
            {QStringLiteral("headUrl"), QStringLiteral("https://img.kestova.com/doctor/%1.png").arg(i)},
            {QStringLiteral("hospitalName"), QStringLiteral("第一人民医院")},
            {QStringLiteral("drLabel"), QStringLiteral("哮喘,慢阻肺")},
            {QStringLiteral("drType"), i % 2},
            {QStringLiteral("openInquiry"), true},
            {QStringLiteral("openOutpatient"), i % 3 == 0},
            {QStringLiteral("openRehabilitation"), false},
            {QStringLiteral("inquiryDescUrl"), QStringLiteral("https://www.kestova.com/inquiry/%1").arg(i)},
            {QStringLiteral("inquiryPrice"), i % 2 ? QJsonValue(29.9) : QJsonValue(QStringLiteral("39"))},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), QStringLiteral("1")}, {QStringLiteral("data"), list},
                                     {QStringLiteral("message"), QString()}})
        .toJson(QJsonDocument::Compact);
}

void BM_ParseReply(benchmark::State& state) {
    const QByteArray bytes = doctorListReply();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMicrosecond);

// The mapping step alone: the parsed reply's data to 200 models.
void BM_MapReplyToModels(benchmark::State& state) {
    // Parsed once, outside the timing. The key must match the one doctorListReply writes: for a
    // missing key value() returns an undefined value, and there would be no list to map.
    const QJsonValue data = QJsonDocument::fromJson(doctorListReply()).object().value(QStringLiteral("data"));
    for (auto _ : state) {
        QList<AttentionDoctorModel> models = model::fromJsonArray<AttentionDoctorModel>(data);
        benchmark::DoNotOptimize(models);
    }
}
BENCHMARK(BM_MapReplyToModels)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
