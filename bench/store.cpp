// Persisted models against raw SQLite, and JSON mapping against parsing.
#include "core/model/Model.h"
#include "core/model/Store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

struct BenchRecord {
    QString recordId;
    QString userId;
    QString date;
    double value = 0;
    qint64 stamp = 0;
    int kind = 0;
    static const model::ModelTable<BenchRecord>& table();
};
// The table is built on the first call and shared afterwards. The userId member goes under the
// name currentUserId, which the raw SQLite table below uses for its column too.
const model::ModelTable<BenchRecord>& BenchRecord::table() {
    static const model::ModelTable<BenchRecord> t{"BenchRecordTable", "", {
        model::field("recordId", &BenchRecord::recordId),
        model::local("currentUserId", &BenchRecord::userId),
        model::field("date", &BenchRecord::date),
        model::field("value", &BenchRecord::value),
        model::field("stamp", &BenchRecord::stamp),
        model::field("kind", &BenchRecord::kind),
    }, {"recordId"}};
    return t;
}

// Every value derives from i, so both insert benchmarks write the same rows. For i = 30 this gives
// rec-30, user-2 (30 % 7), 2016-03-03 12:00:00 (30 % 28 + 1), value 15, stamp 1457000000030 and
// kind 0. The day stays within 1 to 28, which is valid in any month. The braces fill the members
// by position, so reordering BenchRecord means reordering this list.
BenchRecord make(int i) {
    return BenchRecord{QStringLiteral("rec-%1").arg(i), QStringLiteral("user-%1").arg(i % 7),
                       QStringLiteral("2016-03-%1 12:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), i * 0.5, 1457000000000LL + i, i % 3};
}

// The rows are built once, while each iteration gets a new database file, so no run inserts into a
// table already filled by the one before. Creating the table and closing the queue are kept out of
// the timing.
void BM_InsertPersistedModels(benchmark::State& state) {
    std::vector<BenchRecord> rows;
    for (int i = 0; i < 10000; ++i) rows.push_back(make(i));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        db::DatabaseQueue q(dir.filePath("b.db"));
        model::TableStore store(q);
        store.ensureTable<BenchRecord>();
        state.ResumeTiming();
        // One transaction encloses all 10,000 saves, matching the single BEGIN and COMMIT of the
        // raw version. With a transaction per row, commit costs would dominate the comparison.
        store.inTransaction([&] { for (const auto& r : rows) store.save(r); });
        state.PauseTiming();
        q.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertPersistedModels)->Unit(benchmark::kMillisecond);

// The baseline for BM_InsertPersistedModels: the same rows in one transaction, written through the
// SQLite C API without the model layer.
void BM_InsertRawSqlite(benchmark::State& state) {
    std::vector<BenchRecord> rows;
    for (int i = 0; i < 10000; ++i) rows.push_back(make(i));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        sqlite3_open(dir.filePath("b.db").toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE BenchRecordTable (recordId TEXT, currentUserId TEXT, date TEXT, value REAL, stamp INTEGER, kind INTEGER)",
                     nullptr, nullptr, nullptr);
        // The index makes the raw inserts pay for index upkeep as well. It is not unique, so it
        // would accept repeated recordId values.
        sqlite3_exec(db, "CREATE INDEX r ON BenchRecordTable(recordId)", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // The statement is prepared once per iteration, inside the timing, and reused for all
        // rows, so the SQL is compiled once rather than 10,000 times.
        sqlite3_prepare_v2(db, "INSERT INTO BenchRecordTable VALUES (?,?,?,?,?,?)", -1, &st, nullptr);
        for (const auto& r : rows) {
            // The length is in bytes and UTF-16 takes two per code unit: rec-30 has 6 units and
            // passes 12. SQLITE_TRANSIENT has SQLite copy the text before the call returns.
            sqlite3_bind_text16(st, 1, r.recordId.utf16(), int(r.recordId.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(st, 2, r.userId.utf16(), int(r.userId.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(st, 3, r.date.utf16(), int(r.date.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 4, r.value);
            sqlite3_bind_int64(st, 5, r.stamp);
            sqlite3_bind_int64(st, 6, r.kind);
            sqlite3_step(st);
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // bindings, but the next row overwrites all six.
            sqlite3_reset(st);
        }
        // Finalizing has to precede sqlite3_close, which refuses to close a connection that still
        // has open statements.
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRawSqlite)->Unit(benchmark::kMillisecond);

// The 100,000 rows are stored once before the loop, so the timing covers building the key,
// searching and turning the results into models.
void BM_QueryTenRowsByIndexedKey(benchmark::State& state) {
    QTemporaryDir dir;
    db::DatabaseQueue q(dir.filePath("b.db"));
    model::TableStore store(q);
    QList<BenchRecord> rows;
    for (int i = 0; i < 100000; ++i) {
        BenchRecord r = make(i);
        // Integer division groups the rows: i from 120 to 129 all become rec-12, and the keys run
        // from rec-0 to rec-9999.
        r.recordId = QStringLiteral("rec-%1").arg(i / 10);   // ten rows per key
        rows << r;
    }
    store.saveAll(rows);
    int k = 0;
    for (auto _ : state) {
        // The key advances with each iteration and wraps after rec-9999, so the searches move
        // through the table instead of repeating one key.
        const auto found = store.search<BenchRecord>(QStringLiteral("recordId = ?"), {QStringLiteral("rec-%1").arg(k++ % 10000)});
        benchmark::DoNotOptimize(found);
        // Ten rows come back only if saveAll keeps rows that share a recordId; were they to
        // replace one another, the benchmark would report an error instead of a misleading time.
        if (found.size() != 10) state.SkipWithError("expected ten rows");
    }
}
BENCHMARK(BM_QueryTenRowsByIndexedKey)->Unit(benchmark::kMicrosecond);

// A doctor list reply of 200 items.
struct BenchDoctor {
    QString doctorId, doctorName, hospitalName, clinicLevel, expert, headUrl, departmentName;
    int consultPrice = 0;
    double score = 0;
    bool online = false;
    QStringList tags;
    static const model::ModelTable<BenchDoctor>& table();
};
// The names match the item keys in doctorReply. No key column is listed, and this model is only
// mapped from JSON here, not stored.
const model::ModelTable<BenchDoctor>& BenchDoctor::table() {
    static const model::ModelTable<BenchDoctor> t{"BenchDoctorTable", "", {
        model::field("doctorId", &BenchDoctor::doctorId), model::field("doctorName", &BenchDoctor::doctorName),
        model::field("hospitalName", &BenchDoctor::hospitalName), model::field("clinicLevel", &BenchDoctor::clinicLevel),
        model::field("expert", &BenchDoctor::expert), model::field("headUrl", &BenchDoctor::headUrl),
        model::field("departmentName", &BenchDoctor::departmentName), model::field("consultPrice", &BenchDoctor::consultPrice),
        model::field("score", &BenchDoctor::score), model::field("online", &BenchDoctor::online),
        model::field("tags", &BenchDoctor::tags),
    }};
    return t;
}

// Each item carries extra1 and extra2, which BenchDoctor has no field for, so the mapping also
// meets keys it does not know. The online value is the number 0 or 1 although the member is a
// bool. The ids run from 100000 to 100199.
QByteArray doctorReply() {
    QJsonArray list;
    for (int i = 0; i < 200; ++i)
        list.append(QJsonObject{{"doctorId", QString::number(100000 + i)}, {"doctorName", "张医生"}, {"hospitalName", "北京协和医院"},
                                {"clinicLevel", "主任医师"}, {"expert", "哮喘、慢性阻塞性肺疾病的诊治"},
                                {"headUrl", "http://img.kestova.com/userdata/1/images/20160305/1457152245123.jpg"},
                                {"departmentName", "呼吸内科"}, {"consultPrice", 30}, {"score", 4.8}, {"online", i % 2},
                                {"tags", QJsonArray{"哮喘", "慢阻肺"}}, {"extra1", "x"}, {"extra2", 1}});
    return QJsonDocument(QJsonObject{{"result", "1"}, {"data", list}, {"message", ""}}).toJson(QJsonDocument::Compact);
}

// The reply is serialized before the loop, so this measures parsing alone, as the yardstick for
// BM_MapDoctorReply.
void BM_ParseDoctorReply(benchmark::State& state) {
    const QByteArray bytes = doctorReply();
    for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}
BENCHMARK(BM_ParseDoctorReply)->Unit(benchmark::kMicrosecond);

// Parsing is done before the loop. The timing holds the lookup of the data array and its
// conversion to 200 BenchDoctor values.
void BM_MapDoctorReply(benchmark::State& state) {
    const QJsonDocument doc = QJsonDocument::fromJson(doctorReply());
    for (auto _ : state) benchmark::DoNotOptimize(model::fromJsonArray<BenchDoctor>(doc.object().value("data")));
}
BENCHMARK(BM_MapDoctorReply)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
