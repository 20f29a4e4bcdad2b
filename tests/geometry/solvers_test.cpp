// The line walk, the quadratic solver, the sphere/cone test and the light range.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Kestrun/Geometry/LightRange.h"
#include "Kestrun/Geometry/Quadratic.h"
#include "Kestrun/Geometry/SphereCone.h"
#include "Kestrun/Geometry/VoxelLineWalk.h"

namespace {

using Cell = std::array<int32_t, 3>;

std::vector<Cell> walk(Cell from, Cell to) {
    std::vector<Cell> cells;
    voxelLineCells(from[0], from[1], from[2], to[0], to[1], to[2],
                   [&cells](int32_t x, int32_t y, int32_t z) { cells.push_back({x, y, z}); });
    return cells;
}

} // namespace

TEST(VoxelLineWalk, VisitsTheCellsOfTheLine) {
    EXPECT_EQ(walk({0, 0, 0}, {4, 2, 0}),
              (std::vector<Cell>{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 2, 0}, {4, 2, 0}}));
    EXPECT_EQ(walk({3, 3, 3}, {3, 3, 3}), (std::vector<Cell>{{3, 3, 3}}));
    voxelLineWalk(-9, 4, 1, 12, -30, 7); // the plain walk ends too
    EXPECT_EQ(walk({0, 0, 0}, {-2, 0, 2}), (std::vector<Cell>{{0, 0, 0}, {-1, 0, 1}, {-2, 0, 2}}));
    EXPECT_EQ(walk({5, 0, 0}, {5, 0, -3}), (std::vector<Cell>{{5, 0, 0}, {5, 0, -1}, {5, 0, -2}, {5, 0, -3}}));
}

TEST(VoxelLineWalk, EveryWalkIsConnectedAndEndsAtTheEndCell) {
    const std::array<Cell, 2> ends[] = {
        {{{0, 0, 0}, {7, -3, 11}}}, {{{-4, 9, 2}, {6, 9, -8}}}, {{{1, 1, 1}, {-20, 13, 5}}},
        {{{0, 0, 0}, {0, 5, 5}}},   {{{2, -2, 2}, {2, 3, 2}}},
    };
    for (const auto& e : ends) {
        std::vector<Cell> cells = walk(e[0], e[1]);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), e[0]);
        EXPECT_EQ(cells.back(), e[1]);
        int longest = 0;
        for (int a = 0; a < 3; ++a) longest = std::max(longest, std::abs(e[1][a] - e[0][a]));
        EXPECT_EQ(cells.size(), size_t(longest + 1));
        for (size_t i = 1; i < cells.size(); ++i)
            for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(cells[i][a] - cells[i - 1][a]), 1);
    }
}

TEST(SolveQuadratic, RootsInTheirOrderAndNoneForANegativeDiscriminant) {
    struct Case {
        float a, b, c;
        int result;
        float first, second;
    } cases[] = {
        {1, -3, 2, 1, 1, 2},
        {-1, 3, -2, 1, 2, 1},
        {1, -4, 4, 1, 2, 2},
        {2, 0, -8, 1, -2, 2},
        {1, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float r1 = -77, r2 = -77;
        EXPECT_EQ(solveQuadratic(c.a, c.b, c.c, &r1, &r2), c.result);
        EXPECT_FLOAT_EQ(r1, c.result ? c.first : -77.0f);
        EXPECT_FLOAT_EQ(r2, c.result ? c.second : -77.0f);
    }
}

TEST(SphereConeOverlap, SideAndBaseWithStrictBoundaries) {
    // Apex at the origin along +x, 45 degrees (slope 1), height 4: base radius 4 at x = 4.
    const Cone cone{{0, 0, 0}, {1, 0, 0}, 4, 1};
    struct Case {
        const char* what;
        Sphere s;
        bool overlap;
    } cases[] = {
        {"centre inside the cone", {{2, 0.5f, 0}, 0.1f}, true},
        {"beside the side, reaching in", {{2, 3, 0}, 1.5f}, true},
        {"beside the side, exactly dist = t*slope + r", {{2, 3, 0}, 1.0f}, false},
        {"behind the apex, not reaching it", {{-1, 0, 0}, 0.9f}, false},
        {"behind the apex, holding it", {{-1, 0, 0}, 1.1f}, true},
        {"beyond the base near the rim", {{5, 4, 0}, 1.1f}, true},
        {"beyond the base, exactly touching the rim", {{5, 4, 0}, 1.0f}, false},
        {"beyond the base on the axis", {{5, 0, 0}, 3.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sphereConeOverlap(&c.s, &cone), c.overlap);
    }
}

TEST(LightRange, DistanceWhereAttenuationReachesOneIn256) {
    struct Case {
        float kc, kl, kq;
        float expected;
    } cases[] = {
        {1, 0, 0, 1000000.0f},
        {0, 0, 0, 1000000.0f},
        {0, 1, 0, 255.0f},
        {1, 1, 0, 255.0f},
        {1, 0, 1, std::sqrt(255.0f)},
        {1, 1, 1, (-1.0f + std::sqrt(1021.0f)) / 2.0f},
        {-5, 2, 0, 127.5f},        // negative constant counts as absent
        {1, 5e-8f, 0, 1000000.0f}, // a term below 1e-7 counts as absent
        {1, 1e-7f, 0, 255.0f / 1e-7f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(lightRange(c.kc, c.kl, c.kq), c.expected);
}
