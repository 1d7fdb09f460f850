// Reading the settings file: a read from the kept copy, and the first read after another
// program changed the file (it is read and parsed again). 200 keys in 10 sections.
#include "settings/IniLib.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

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
            sections[i] = QString("section%1").arg(i / 20);  // another case than in the file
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

void BM_GetKeyValue_AfterExternalChange(benchmark::State& state) {
    Fixture fx;
    int variant = 0;
    for (auto _ : state) {
        variant ^= 1;
        fx.Write(variant);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(IniLib::GetKeyValue("Section9", "Key199", QString(), fx.file));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_GetKeyValue_AfterExternalChange)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
