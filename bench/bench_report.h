// Figures of a benchmark: median and 95th percentile of repeated runs, printed for people
// and as lines "name value unit" that a script can read.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace corvanta::bench {

struct Spread {
    double median = 0;
    double p95 = 0;
};

// Median and nearest-rank 95th percentile of samples (at least one).
inline Spread spreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    Spread s;
    const std::size_t n = samples.size();
    if (n == 0)
        return s;
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
    s.p95 = samples[std::clamp<std::size_t>(rank, 1, n) - 1];
    return s;
}

// One machine-readable figure: "name value unit".
inline void printFigure(const std::string& name, double value, const char* unit) {
    std::printf("%s %.3f %s\n", name.c_str(), value, unit);
}

// name_median and name_p95 of samples, in unit.
inline void printSpread(const std::string& name, const std::vector<double>& samples,
                        const char* unit) {
    const Spread s = spreadOf(samples);
    printFigure(name + "_median", s.median, unit);
    printFigure(name + "_p95", s.p95, unit);
}

}  // namespace corvanta::bench
