#pragma once
// Side-by-side timing for the viewer's benchmarks: the subject and its references run in turns
// (A, B, A, B...) so that the shared machine's pauses fall on every side, and each side's median
// counts.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace qvbench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// One turn of a side returns the seconds it took; a negative value means it failed.
using Side = std::function<double()>;

// Each side's median over the turns, in the sides' order; empty when a turn failed.
inline std::vector<double> interleave(int turns, const std::vector<Side>& sides) {
    std::vector<std::vector<double>> times(sides.size());
    for (int t = 0; t < turns; ++t) {
        for (size_t s = 0; s < sides.size(); ++s) {
            const double seconds = sides[s]();
            if (seconds < 0) return {};
            times[s].push_back(seconds);
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& side : times) medians.push_back(median(side));
    return medians;
}

} // namespace qvbench
