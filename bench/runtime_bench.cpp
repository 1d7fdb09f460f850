// Reading and writing the program's date and time texts.
#include "platform/runtime/Numbers.h"
#include "platform/runtime/TextForms.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
void BM_ParseTime(benchmark::State& state) {
    const QString text = "08:30 AM";
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::ParseDate(text));
}
BENCHMARK(BM_ParseTime);

void BM_ParseShortDateAndTime(benchmark::State& state) {
    const QString text = "12/14/2026 1:30:00 PM";
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::ParseDate(text));
}
BENCHMARK(BM_ParseShortDateAndTime);

void BM_ParseGeneralForm(benchmark::State& state) {
    const QString text = "2026-12-14T13:30:00"; // not one of the program's own forms
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::ParseDate(text));
}
BENCHMARK(BM_ParseGeneralForm);

void BM_FormatShortDate(benchmark::State& state) {
    const rt::DateTime d = rt::DateTime::FromDate(QDate(2026, 12, 14));
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Format(d, "Short Date"));
}
BENCHMARK(BM_FormatShortDate);

void BM_FormatMediumTime(benchmark::State& state) {
    const rt::DateTime d(0.5625);
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Format(d, "Medium Time"));
}
BENCHMARK(BM_FormatMediumTime);
// Numbers from text, the way the load converts colours, flags and durations: a plain integer
// (the shortcut), and beside it the same text through the general parse, a fraction and a
// hexadecimal colour (the general parse either way).
void BM_CLngPlainInteger(benchmark::State& state) {
    rt::SetNumberFastPathForTesting(state.range(0) != 0);
    const QString text = "16761024";
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::CLng(text));
    rt::SetNumberFastPathForTesting(true);
}
BENCHMARK(BM_CLngPlainInteger)->ArgName("shortcut")->Arg(1)->Arg(0);

void BM_IsNumericPlainInteger(benchmark::State& state) {
    rt::SetNumberFastPathForTesting(state.range(0) != 0);
    const QString text = "30";
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::IsNumeric(text));
    rt::SetNumberFastPathForTesting(true);
}
BENCHMARK(BM_IsNumericPlainInteger)->ArgName("shortcut")->Arg(1)->Arg(0);

void BM_CDblFraction(benchmark::State& state) {
    const QString text = "-3.25";
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::CDbl(text));
}
BENCHMARK(BM_CDblFraction);

void BM_CLngHex(benchmark::State& state) {
    const QString text = "&HFFC0C0";
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::CLng(text));
}
BENCHMARK(BM_CLngHex);

void BM_ValFlag(benchmark::State& state) {
    const QString text = "1";
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Val(text));
}
BENCHMARK(BM_ValFlag);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    rt::SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
