// The ACT! database side on the 10x demo database (about 30,000 activities, 600 series): the walk
// of the quick refresh (fields 1 and 3 of every record), the full load's week, and the Goto plus
// field reads that every filed activity costs.
#include "platform/act/ActDatabase.h"
#include "platform/actsim/DemoMaker.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

const rt::DateTime kToday = rt::DateSerial(2024, 3, 13);

struct Demo {
    QTemporaryDir dir;
    QString file;
    act::DemoSummary summary;
    Demo() {
        file = dir.filePath(QStringLiteral("demo10.kdb"));
        QElapsedTimer timer;
        timer.start();
        summary = act::MakeDemoDatabase(file, 1, 10, kToday);
        std::fprintf(stderr, "demo x10: %d activities (%d series), %d contacts, made in %lld ms\n",
                     summary.activities, summary.series, summary.contacts,
                     static_cast<long long>(timer.elapsed()));
    }
};

Demo& TheDemo() {
    static Demo demo;
    return demo;
}

// From the first record to the end, reading fields 1 and 3 of each as the quick refresh does.
long long WalkIdAndCreated(act::ActivityTable& t) {
    long long records = 0;
    for (t.MoveFirst(); !t.isEOF(); t.MoveNext()) {
        benchmark::DoNotOptimize(t.Data(act::fldActyID));
        benchmark::DoNotOptimize(t.Data(act::fldActyCreated));
        ++records;
    }
    return records;
}

// The quick refresh's search: Rebuild, MoveFirst, then fields 1 and 3 of every record.
void BM_RebuildAndWalkIdAndCreated(benchmark::State& state) {
    act::ActDatabase db;
    db.OpenEx(TheDemo().file);
    auto t = db.Activity();
    long long records = 0;
    for (auto _ : state) {
        t->Rebuild();
        records += WalkIdAndCreated(*t);
    }
    state.SetItemsProcessed(records);
    state.counters["records"] = static_cast<double>(records) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RebuildAndWalkIdAndCreated)->Unit(benchmark::kMillisecond);

// The same after another program changed one activity each time: the list takes the change from
// the file's change log.
void BM_RebuildAfterAChangeAndWalk(benchmark::State& state) {
    act::ActDatabase db, other;
    db.OpenEx(TheDemo().file);
    other.OpenEx(TheDemo().file);
    auto t = db.Activity();
    auto o = other.Activity();
    long long records = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        o->MoveFirst();
        o->Edit();
        o->SetData(act::fldActyPriority, ++n % 3);
        o->Update();
        state.ResumeTiming();
        t->Rebuild();
        records += WalkIdAndCreated(*t);
    }
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_RebuildAfterAChangeAndWalk)->Unit(benchmark::kMillisecond);

// The same walk over a list already read (MoveFirst alone): the cost of the steps themselves.
void BM_WalkIdAndCreated(benchmark::State& state) {
    act::ActDatabase db;
    db.OpenEx(TheDemo().file);
    auto t = db.Activity();
    long long records = 0;
    for (auto _ : state) {
        records += WalkIdAndCreated(*t);
    }
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_WalkIdAndCreated)->Unit(benchmark::kMillisecond);

// The full load of a week: filters and scope as Kalvendo sets them, the fetch loop, then the
// recurrence scan over the whole table without the scope.
void BM_WeekLoadAndSeriesScan(benchmark::State& state) {
    act::ActDatabase db;
    db.OpenEx(TheDemo().file);
    auto t = db.Activity();
    const rt::DateTime first = kToday - 3;
    long long records = 0;
    for (auto _ : state) {
        t->Rebuild();
        t->ClearClearedFilter();
        t->ClearDateScope();
        t->ClearPriorityFilter();
        t->ClearTypeFilter();
        t->SetDateScope(first, first + 7);
        t->SetClearedFilter();
        while (!t->isEOF()) {
            if (!t->isRecurring()) benchmark::DoNotOptimize(t->Data(act::fldActyStart).toString());
            t->MoveNext();
            ++records;
        }
        t->ClearDateScope();
        t->MoveFirst();
        while (!t->isEOF()) {
            if (t->isRecurring()) benchmark::DoNotOptimize(t->GetRecurringUntilDate());
            t->MoveNext();
            ++records;
        }
    }
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_WeekLoadAndSeriesScan)->Unit(benchmark::kMillisecond);

// Goto and ten field reads for 1,000 random IDs.
void BM_GotoAndTenReads(benchmark::State& state) {
    act::ActDatabase db;
    db.OpenEx(TheDemo().file);
    std::vector<QString> all;
    {
        auto t = db.Activity();
        for (; !t->isEOF(); t->MoveNext())
            all.push_back(t->Data(act::fldActyID).toString());
    }
    std::mt19937_64 rng(42);
    std::vector<QString> ids;
    for (int i = 0; i < 1000; ++i)
        ids.push_back(all[rng() % all.size()]);
    auto t = db.Activity();
    const int fields[] = {1, 25, 26, 27, 28, 30, 34, 37, 40, 41};
    for (auto _ : state) {
        for (const QString& id : ids) {
            if (!t->Goto(id)) state.SkipWithError("Goto missed");
            for (int f : fields)
                benchmark::DoNotOptimize(t->Data(f));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GotoAndTenReads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TheDemo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
