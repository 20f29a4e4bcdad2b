#pragma once
// Side-by-side timing for every benchmark: the subject and its references run in turns (A, B,
// A, B...) so that the shared machine's pauses fall on every side. A side's figure is either its
// fastest round (with the page faults that round took) or its median over the turns. A
// benchmark whose subject fails, or whose data a loader's bound cuts, ends through fail(), so
// that no ratio of a partial run is printed as if it were whole.
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace qvbench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Page faults the process has taken so far that needed no disk. A first write to a fresh page
// costs microseconds, so a side that touches fresh memory pays for it; each side's count is
// printed beside its time.
inline long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Ends the benchmark with exit code 1: "<program>: <message>" on stderr.
[[noreturn, gnu::format(printf, 1, 2)]] inline void fail(const char* format, ...) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: ", program_invocation_short_name);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(1);
}

// A side's fastest round: its seconds per repeat of the work and the page faults per repeat
// that round took.
struct Best {
    double seconds = 1e30;
    long faults = 0;
};

// One round of a side: the work `repeats` times in a row, kept when it is the fastest so far.
inline void timeRound(Best& best, const std::function<void()>& work, int repeats = 1) {
    const long faults = minorFaults();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < repeats; ++i) work();
    const double seconds = secondsSince(start) / repeats;
    if (seconds < best.seconds) best = {seconds, (minorFaults() - faults) / repeats};
}

// Rounds of every side in turns; each side's fastest.
inline std::vector<Best> bestOfRounds(int rounds, const std::vector<std::function<void()>>& sides, int repeats = 1) {
    std::vector<Best> best(sides.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t s = 0; s < sides.size(); ++s) timeRound(best[s], sides[s], repeats);
    return best;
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
