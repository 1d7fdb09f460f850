#pragma once
// The console output of a benchmark run, followed by the ratio of each benchmark's median to the
// median of its yardstick.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvbench {

struct RatioLine {
    const char* what;      // what the benchmark measures
    const char* bench;     // its function name
    const char* yardstick; // what the yardstick measures
    const char* raw;       // the yardstick's function name
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioLine> lines) : lines_(std::move(lines)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median") medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const RatioLine& l : lines_) {
            const auto b = medians_.find(l.bench), r = medians_.find(l.raw);
            if (b == medians_.end() || r == medians_.end() || r->second <= 0) continue;
            std::printf("%s, median: %.2f ms; %s, median: %.3f ms; ratio %.2f\n", l.what, b->second,
                        l.yardstick, r->second, b->second / r->second);
        }
    }

private:
    std::vector<RatioLine> lines_;
    std::map<std::string, double> medians_; // in each run's unit: milliseconds here
};

} // namespace kvbench
