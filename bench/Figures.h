#pragma once
// Small helpers of the benchmarks that run their own processes and print their own figures.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace kvbench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The value of "--name=value" among the arguments, else otherwise.
inline QString Arg(const QStringList& args, const QString& name, const QString& otherwise = {}) {
    for (const QString& a : args)
        if (a.startsWith("--" + name + "=")) return a.mid(name.size() + 3);
    return otherwise;
}

} // namespace kvbench
