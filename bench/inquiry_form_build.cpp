// An inquiry's read-only form from a large detail reply (every answer dictionary, 30 medicines,
// 40 lab photos): mapping the reply's data to the record alone here; building the form from the
// same record sits beside it so both are measured in one run.
#include "bench_home.h"
#include "ui/forms/SubsequentVisitFormModel.h"
#include "core/model/KQInquiryDetailModel.h"
#include "shell/AppFeatures.h"

#include <QApplication>

#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace inquirybench {

// Ten answers per dictionary, texts of a realistic length.
QJsonObject answers(const QString& prefix) {
    QJsonObject o;
    // The prefix fills %1 and the number then fills the marker that remains: "cough" and 3 give
    // the key "coughQ3". A prefix must therefore contain no % marker of its own.
    for (int i = 0; i < 10; ++i) o.insert(QStringLiteral("%1Q%2").arg(prefix).arg(i), QStringLiteral("回答%1，持续两周，夜间加重").arg(i));
    return o;
}

// The "data" of a large detail reply.
QJsonObject largeInquiryDetail() {
    // Each name serves twice, as the key in the reply and as the prefix of its answers. The 31
    // names with ten answers each make 310 entries. They are read as Latin-1, so keep them ASCII.
    static const char* const dictionaries[] = {
        "chestPain", "cough", "dyspnea", "fever", "hemoptysis", "childrenCongestion", "childrenCough",
        "childrenDyspnea", "childrenFever", "childrenVomit", "childrenAIL", "childrenAURI", "childrenAcuteBronchitis",
        "childrenBronchialAsthma", "childrenPneumonia", "childrenRhinitis", "interstitialPneumoniaSYM", "chronicCoughSYM",
        "snoringSYM", "cancerInterventionSYM", "pulmonaryEmbolismSYM", "pulmonaryNodulesSYM", "copdSYM",
        "bronchiectasisSYM", "coldSYM", "pulmonaryInfectionSYM", "snoringPT", "cancerInterventionPT", "pePT", "copdPT",
        "bronchiectasisPT"};
    // The scalar fields and the single nested objects come first; the dictionaries and lists are
    // inserted below. The form id "inq-bench" is repeated as the recordId of the messages, so
    // change both together.
    QJsonObject d{
        {QStringLiteral("inquiryStreamFormId"), QStringLiteral("inq-bench")},
        {QStringLiteral("status"), 4},
        {QStringLiteral("inquiryType"), 12},
        {QStringLiteral("pastMedicalHistory"), QStringLiteral("高血压十年，糖尿病五年")},
        {QStringLiteral("pastSurgical"), QStringLiteral("阑尾切除")},
        {QStringLiteral("createTime"), QStringLiteral("2026-12-17 10:00")},
        {QStringLiteral("userDTO"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")}, {QStringLiteral("realName"), QStringLiteral("张三")},
                                                {QStringLiteral("age"), QStringLiteral("45")}}},
        {QStringLiteral("doctorDTO"), QJsonObject{{QStringLiteral("id"), QStringLiteral("d1")}, {QStringLiteral("name"), QStringLiteral("李明")},
                                                  {QStringLiteral("hospitalName"), QStringLiteral("第一人民医院")},
                                                  {QStringLiteral("clinicLevel"), QStringLiteral("主任医师")}}},
        {QStringLiteral("additionalInfo"), QJsonObject{{QStringLiteral("word"), QStringLiteral("最近夜间咳嗽加重")}}},
        {QStringLiteral("conclusion"), QJsonObject{{QStringLiteral("word"), QStringLiteral("规律用药，两周后复诊")}}},
    };
    for (const char* key : dictionaries) d.insert(QString::fromLatin1(key), answers(QString::fromLatin1(key)));
    // Built apart from the loop above because it differs in two ways: its key, "asthmaAct", is not
    // its answers' prefix, "act", and it carries a numeric sum beside the ten texts.
    QJsonObject act = answers(QStringLiteral("act"));
    act.insert(QStringLiteral("pointSum"), 19);
    d.insert(QStringLiteral("asthmaAct"), act);
    QJsonArray medicines;
    for (int i = 0; i < 30; ++i)
        medicines.append(QJsonObject{{QStringLiteral("medName"), QStringLiteral("药品%1").arg(i)},
                                     {QStringLiteral("medFrequency"), QStringLiteral("每日两次")},
                                     {QStringLiteral("medDose"), QStringLiteral("1吸")},
                                     {QStringLiteral("medPicUrl"), QStringLiteral("https://img.kestova.com/med/%1_t.png").arg(i)},
                                     {QStringLiteral("medPicThumbnail"), QStringLiteral("https://img.kestova.com/med/%1.png").arg(i)},
                                     {QStringLiteral("medStartTime"), QStringLiteral("2026-11-01")},
                                     {QStringLiteral("scence"), 2}});
    d.insert(QStringLiteral("medicineInfos"), medicines);
    QJsonArray sheets;
    // The names repeat every eight pictures, so the 40 photos form eight names of five pictures
    // each: photos 1, 9, 17, 25 and 33 share one. The picture ids, "5000" to "5039", stay
    // distinct.
    for (int i = 0; i < 40; ++i)
        sheets.append(QJsonObject{{QStringLiteral("pictureId"), QString::number(5000 + i)},
                                  {QStringLiteral("name"), QStringLiteral("化验单%1").arg(i % 8)},
                                  {QStringLiteral("originalUrl"), QStringLiteral("https://img.kestova.com/lab/%1.png").arg(i)},
                                  {QStringLiteral("thumbnailUrl"), QStringLiteral("https://img.kestova.com/lab/%1_t.png").arg(i)},
                                  {QStringLiteral("type"), 1}});
    d.insert(QStringLiteral("laboratorySheets"), sheets);
    QJsonArray messages;
    // Twenty messages one second apart. The time in milliseconds is too large for an int; as a
    // double it is still exact, up to 1700000019000 for the last.
    for (int i = 0; i < 20; ++i)
        messages.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("m%1").arg(i)}, {QStringLiteral("recordId"), QStringLiteral("inq-bench")},
                                    {QStringLiteral("content"), QStringLiteral("消息%1").arg(i)},
                                    {QStringLiteral("sendDate"), 1700000000000.0 + i * 1000}});
    d.insert(QStringLiteral("recordDetailDTOList"), messages);
    return d;
}

} // namespace inquirybench

namespace {

// Times the mapping alone.
void BM_MapInquiryDetail(benchmark::State& state) {
    // Built once, outside the loop, so that putting the fixture together is not counted. Every
    // iteration maps the same data.
    const QJsonValue data = inquirybench::largeInquiryDetail();
    for (auto _ : state) {
        auto record = KQInquiryDetailModel::fromReply(data);
        // Marks the record as used, so that the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_MapInquiryDetail)->Unit(benchmark::kMicrosecond);

// The read-only form of the same record: every section with its finished, measured cells.
void BM_BuildReadOnlyForm(benchmark::State& state) {
    // Mapped once before the loop: here the record is input, and its cost belongs to the benchmark
    // above.
    const auto record = KQInquiryDetailModel::fromReply(inquirybench::largeInquiryDetail());
    // The loop dereferences the record, so a fixture that no longer maps is reported as an error
    // and not timed.
    if (!record) {
        state.SkipWithError("the fixture does not map");
        return;
    }
    for (auto _ : state) {
        auto form = SubsequentVisitFormModel::getFormModelInquiryDetailModel(*record);
        benchmark::DoNotOptimize(form);
        // Taking the widgets down again, and the events they posted, is not the build.
        state.PauseTiming();
        // Destroying the form here, while the clock stands still, also keeps forms from piling up:
        // at most one exists at a time.
        form.reset();
        // Delivers what is still queued now, so that it does not wait into a later iteration.
        QCoreApplication::sendPostedEvents();
        // The clock must run again before the next build starts.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildReadOnlyForm)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Cells are widgets: an application on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes before the application object and the feature registration, so that neither can see
    // the machine's own home.
    benchhome::settle();
    // Qt takes its own options out of argv first; the benchmark library then reads what is left.
    QApplication app(argc, argv);
    registerAppFeatures();
    benchmark::Initialize(&argc, argv);
    // Initialize() removes the flags it knows, so anything still there is a mistake. A mistyped
    // filter ends the program with 1 and does not silently run everything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
