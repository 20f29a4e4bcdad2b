#pragma once
// Side-by-side timing for the viewer's benchmarks: the subject and its reference run in turns
// (A, B, A, B...) so that the shared machine's pauses fall on both, and each side's median counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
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

struct Medians {
    double subject = 0.0;
    double reference = 0.0;
};

// rounds turns of each side; a side returns the seconds one turn took (negative: it failed, and
// the run stops there).
template <class Subject, class Reference>
bool interleave(int rounds, Subject subject, Reference reference, Medians& out) {
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        const double sa = subject();
        if (sa < 0) return false;
        const double sb = reference();
        if (sb < 0) return false;
        a.push_back(sa);
        b.push_back(sb);
    }
    out.subject = median(a);
    out.reference = median(b);
    return true;
}

// The form the benchmark table is built from: the ratio is the line's last field.
inline void printRatio(const char* subject, const char* reference, const Medians& m, const char* unit, double scale) {
    std::printf("%s / %s:   %.2f  (%.3f %s vs %.3f %s)\n", subject, reference, m.subject / m.reference,
                m.subject * scale, unit, m.reference * scale, unit);
}

} // namespace qvbench
