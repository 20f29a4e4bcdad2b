#pragma once
// A reader's time per byte at 1x, 4x and 16x of its benchmark's data: flat means its time grows
// linearly with the file. Prints one line of the three sizes and one ratio, the largest size's
// time per byte over the smallest's.
#include <sys/resource.h>

#include <cstdio>
#include <vector>

struct GrowthPoint {
    int scale;       // 1, 4 or 16
    double bytes;
    double seconds;
};

inline constexpr int kGrowthScales[] = {1, 4, 16};

inline void printGrowth(const char* reader, const std::vector<GrowthPoint>& points) {
    if (points.empty()) return;
    std::printf("growth of %s:", reader);
    for (const GrowthPoint& p : points)
        std::printf("  %dx %.0f bytes %.3f ns/byte;", p.scale, p.bytes, p.seconds / p.bytes * 1e9);
    std::printf("\n");
    const GrowthPoint& first = points.front();
    const GrowthPoint& last = points.back();
    std::printf("%s, time per byte at %dx / at %dx: %.2f\n", reader, last.scale, first.scale,
                (last.seconds / last.bytes) / (first.seconds / first.bytes));
}

// Page faults the process has taken so far that needed no disk: on a virtual machine each costs
// microseconds, so a side that touches fresh memory pays for it in time per byte.
inline long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
