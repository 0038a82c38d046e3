// A table of 100 or 100,000 rows: building it and one scroll step make and lay out only the rows
// on screen. Only working out the row offsets grows with the row count (each height is asked
// once per reload).
#include "bench_home.h"
#include "platform/ui/views/TableView.h"
#include "shell/AppFeatures.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// Serves as both data source and delegate, and counts the calls the table makes. The counters only
// grow until a benchmark resets them.
struct Rows : TableViewDataSource, TableViewDelegate {
    int rows = 0;
    long constructed = 0, heightsAsked = 0, cellsAsked = 0;
    int numberOfRowsInSection(TableView&, int) override { return rows; }
    TableViewCell* cellForRow(TableView& t, IndexPath ip) override {
        ++cellsAsked;
        // A new cell is made only when the queue has none to offer, so constructed counts real
        // allocations while cellsAsked counts every request. Both labels are set in either case,
        // because a reused cell still shows its former row.
        TableViewCell* c = t.dequeueReusableCell(QStringLiteral("Row"));
        if (!c) {
            c = new TableViewCell(TableViewCellStyle::Subtitle, QStringLiteral("Row"));
            ++constructed;
        }
        c->textLabel()->setText(QStringLiteral("第 %1 行").arg(ip.row));
        c->detailTextLabel()->setText(QStringLiteral("2024-05-01 08:30"));
        return c;
    }
    double heightForRow(TableView&, IndexPath ip) override {
        ++heightsAsked;
        // Heights repeat as 44, 52 and 60, so a row's offset cannot be found by multiplying its
        // index by one height.
        return 44 + (ip.row % 3) * 8;
    }
};

// Each iteration starts with a new table and therefore with no cells to reuse. The counters add up
// over all iterations, and kAvgIterations divides them into figures per build.
void BM_TableBuild(benchmark::State& state) {
    Rows rows;
    rows.rows = int(state.range(0));
    for (auto _ : state) {
        TableView table;
        table.resize(375, 667);
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.reloadData();
        benchmark::DoNotOptimize(table.visibleCells().size());
    }
    state.counters["cells_made_per_build"] =
        benchmark::Counter(double(rows.constructed), benchmark::Counter::kAvgIterations);
    state.counters["heights_asked_per_build"] =
        benchmark::Counter(double(rows.heightsAsked), benchmark::Counter::kAvgIterations);
}

void BM_TableScrollStep(benchmark::State& state) {
    Rows rows;
    rows.rows = int(state.range(0));
    TableView table;
    table.resize(375, 667);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    // The largest offset that still fills the viewport. The 100 rows add up to 5192 (33 × 156 +
    // 44); with no other content, that leaves 5192 - 667 = 4525.
    const double maxY = table.contentSize().height() - table.height();
    // The initial reload has already asked for heights and cells. Clearing the counts here leaves
    // only what scrolling causes.
    rows.constructed = rows.heightsAsked = rows.cellsAsked = 0;
    double y = 0;
    for (auto _ : state) {
        y += 23;   // about half a row per step
        // Going back to the top is a jump, so that step replaces the visible rows at once instead
        // of moving on by 23.
        if (y > maxY) y = 0;
        table.setContentOffset(QPointF(0, y));
        benchmark::DoNotOptimize(table.indexPathsForVisibleRows().size());
    }
    // This counter and the next are totals for the whole run; only rows_configured_per_step is
    // divided by the iterations.
    state.counters["cells_made"] = double(rows.constructed);
    state.counters["heights_asked"] = double(rows.heightsAsked);
    state.counters["rows_configured_per_step"] =
        benchmark::Counter(double(rows.cellsAsked), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_TableBuild)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableScrollStep)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when QApplication is constructed, so the variable must be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchhome::settle();
    QApplication app(argc, argv);
    registerAppFeatures();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
