#pragma once
// A reader's time per byte at 1x, 4x and 16x of its benchmark's data: flat means its time grows
// linearly with the file. Prints one line of the three sizes and the largest size's time per byte
// over the smallest's, alone and against the same growth of the reader's reference (which pays
// the same growing costs of the machine: page faults, caches).
#include <cstdio>
#include <vector>

struct GrowthPoint {
    int scale;       // 1, 4 or 16
    double bytes;
    double seconds;
    double referenceSeconds;
};

inline constexpr int kGrowthScales[] = {1, 4, 16};
// The loads are measured at 64x as well, where the loader's bounds admit it: a step through large
// files is where a load's page faults show.
inline constexpr int kLoadScales[] = {1, 4, 16, 64};

inline void printGrowth(const char* reader, const std::vector<GrowthPoint>& points) {
    if (points.empty()) return;
    std::printf("growth of %s:", reader);
    for (const GrowthPoint& p : points)
        std::printf("  %dx %.0f bytes %.3f ns/byte;", p.scale, p.bytes, p.seconds / p.bytes * 1e9);
    std::printf("\n");
    const GrowthPoint& first = points.front();
    const GrowthPoint& last = points.back();
    const double alone = (last.seconds / last.bytes) / (first.seconds / first.bytes);
    std::printf("%s, time per byte at %dx / at %dx: %.2f\n", reader, last.scale, first.scale, alone);
    std::printf("%s, time per byte at %dx / at %dx against its reference's: %.2f\n", reader, last.scale, first.scale,
                alone / ((last.referenceSeconds / last.bytes) / (first.referenceSeconds / first.bytes)));
}
