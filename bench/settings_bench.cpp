// Reading the settings file: a read from the kept copy, the first read of a user action (the
// file's stamp is checked), and the first read of an action after another program changed the
// file (it is read and parsed again). 200 keys in 10 sections. Prints the cached read's time
// beside its target at the end.
#include "settings/IniLib.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

QByteArray SettingsText(int variant) {
    QByteArray text;
    for (int s = 0; s < 10; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 20; ++k)
            text += "Key" + QByteArray::number(s * 20 + k) + "=Value of key " +
                    QByteArray::number(s * 20 + k) + (variant ? " (CHANGED)" : " (changed)") + "\r\n";
    }
    return text;
}

struct Fixture {
    QTemporaryDir dir;
    QString file = dir.filePath("Kalvendo.ini");
    QString sections[200], keys[200];
    Fixture() {
        Write(0);
        for (int i = 0; i < 200; ++i) {
            sections[i] = QString("section%1").arg(i / 20); // another case than in the file
            keys[i] = QString("KEY%1").arg(i);
        }
    }
    // In place and the same size each time, as an editor saving a small change would.
    void Write(int variant) {
        QFile f(file);
        f.open(QIODevice::ReadWrite);
        f.write(SettingsText(variant));
    }
};

void BM_GetKeyValue_CachedHit(benchmark::State& state) {
    Fixture fx;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IniLib::GetKeyValue(fx.sections[i], fx.keys[i], QString(), fx.file));
        i = (i + 1) % 200;
    }
}
BENCHMARK(BM_GetKeyValue_CachedHit);

void BM_GetKeyValue_MissingKey(benchmark::State& state) {
    Fixture fx;
    const QString def = "default";
    for (auto _ : state)
        benchmark::DoNotOptimize(IniLib::GetKeyValue("Section5", "NoSuchKey", def, fx.file));
}
BENCHMARK(BM_GetKeyValue_MissingKey);

void BM_GetKeyValue_FirstReadOfAnAction(benchmark::State& state) {
    Fixture fx;
    int i = 0;
    for (auto _ : state) {
        IniLib::BeginAction();
        benchmark::DoNotOptimize(IniLib::GetKeyValue(fx.sections[i], fx.keys[i], QString(), fx.file));
        i = (i + 1) % 200;
    }
}
BENCHMARK(BM_GetKeyValue_FirstReadOfAnAction);

void BM_GetKeyValue_AfterExternalChange(benchmark::State& state) {
    Fixture fx;
    int variant = 0;
    for (auto _ : state) {
        variant ^= 1;
        fx.Write(variant);
        IniLib::BeginAction();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(IniLib::GetKeyValue("Section9", "Key199", QString(), fx.file));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_GetKeyValue_AfterExternalChange)->UseManualTime();

// Keeps the cached read's figure for the summary line.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_None) {}
    double cachedNs = -1;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.benchmark_name() == "BM_GetKeyValue_CachedHit" && r.iterations > 0)
                cachedNs = r.GetAdjustedRealTime(); // in the run's time unit, ns by default
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.cachedNs >= 0)
        std::printf("cached settings read: %.3f us (target under 0.3 us)\n", reporter.cachedNs / 1000.0);
    benchmark::Shutdown();
    return 0;
}
