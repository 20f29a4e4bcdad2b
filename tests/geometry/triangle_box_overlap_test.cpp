// Triangle/box overlap: hand cases on the touching boundary and a random comparison with an
// independent test that clips the triangle against the box's six planes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Kestrun/Geometry/TriangleBoxOverlap.h"

namespace {

struct P3 {
    float v[3];
};

// Sutherland-Hodgman clip of the triangle by the box grown by margin (negative shrinks it);
// anything left means the two meet.
bool clippedTriangleRemains(const P3 tri[3], const Vector3& lo, const Vector3& hi, float margin) {
    std::vector<P3> poly(tri, tri + 3);
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            float bound = side == 0 ? lo[axis] - margin : hi[axis] + margin;
            auto inside = [&](const P3& p) { return side == 0 ? p.v[axis] >= bound : p.v[axis] <= bound; };
            std::vector<P3> out;
            for (size_t i = 0; i < poly.size(); ++i) {
                const P3& cur = poly[i];
                const P3& next = poly[(i + 1) % poly.size()];
                if (inside(cur)) out.push_back(cur);
                if (inside(cur) != inside(next)) {
                    float t = (bound - cur.v[axis]) / (next.v[axis] - cur.v[axis]);
                    P3 cut;
                    for (int k = 0; k < 3; ++k) cut.v[k] = cur.v[k] + t * (next.v[k] - cur.v[k]);
                    cut.v[axis] = bound;
                    out.push_back(cut);
                }
            }
            poly = out;
            if (poly.empty()) return false;
        }
    }
    return true;
}

struct BoxCase {
    const char* what;
    P3 tri[3];
    int expected;
};

} // namespace

TEST(TriangleBoxOverlap, TouchingOverlapsAndAnyGapSeparates) {
    const Vector3 lo(-1, -1, -1), hi(1, 1, 1);
    const BoxCase cases[] = {
        {"vertex lying in the +x face", {{{1, 0, 0}}, {{3, 0, 0}}, {{3, 1, 0}}}, 1},
        {"vertex just off the +x face", {{{1.0001f, 0, 0}}, {{3, 0, 0}}, {{3, 1, 0}}}, 0},
        {"edge lying in the -y face", {{{-0.5f, -1, 0}}, {{0.5f, -1, 0}}, {{0, -3, 0}}}, 1},
        {"edge moved out of the -y face", {{{-0.5f, -1.5f, 0}}, {{0.5f, -1.5f, 0}}, {{0, -3, 0}}}, 0},
        {"triangle inside the box", {{{0, 0, 0}}, {{0.1f, 0, 0}}, {{0, 0.1f, 0}}}, 1},
        {"large triangle cutting through", {{{-10, -10, 0}}, {{10, -10, 0}}, {{0, 10, 0}}}, 1},
        {"only an edge axis separates", {{{0.5f, 2, 0}}, {{2, 0.5f, 0}}, {{3, 3, 0}}}, 0},
        {"that edge moved over the corner", {{{0.5f, 1.4f, 0}}, {{1.4f, 0.5f, 0}}, {{3, 3, 0}}}, 1},
        {"plane x+y+z=3.5 passes beyond a corner", {{{-2, 2.75f, 2.75f}}, {{2.75f, -2, 2.75f}}, {{2.75f, 2.75f, -2}}}, 0},
        {"plane x+y+z=2.5 cuts the corner", {{{-2, 2.25f, 2.25f}}, {{2.25f, -2, 2.25f}}, {{2.25f, 2.25f, -2}}}, 1},
        {"degenerate triangle through the box", {{{-2, 0, 0}}, {{0, 0, 0}}, {{2, 0, 0}}}, 1},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(triangleBoxOverlap(c.tri[0].v, c.tri[1].v, c.tri[2].v, &lo, &hi), c.expected);
    }
}

TEST(TriangleBoxOverlap, PlaneThroughACornerMeetsTheBox) {
    const float h[3] = {1, 1, 1};
    const float n[3] = {1, 1, 1};
    EXPECT_EQ(planeBoxOverlapCentred(n, -3.0f, h), 1);
    EXPECT_EQ(planeBoxOverlapCentred(n, -3.001f, h), 0);
    EXPECT_EQ(planeBoxOverlapCentred(n, 3.0f, h), 1);
    EXPECT_EQ(planeBoxOverlapCentred(n, 3.001f, h), 0);
    const float zero[3] = {0, 0, 0};
    EXPECT_EQ(planeBoxOverlapCentred(zero, 0.0f, h), 1);
}

TEST(TriangleBoxOverlap, CentredFormMatchesTheCornerForm) {
    const float centre[3] = {5, -2, 1};
    const float half[3] = {0.5f, 2, 1};
    const float vertices[9] = {5.4f, -4.5f, 0, 6, 1, 0.5f, 4, 0, 3};
    const Vector3 lo(4.5f, -4, 0), hi(5.5f, 0, 2);
    EXPECT_EQ(triangleBoxOverlapCentred(centre, half, vertices),
              triangleBoxOverlap(vertices, vertices + 3, vertices + 6, &lo, &hi));
    EXPECT_EQ(triangleBoxOverlapCentred(centre, half, vertices), 1);
}

TEST(TriangleBoxOverlap, AgreesWithClippingOnRandomTriangles) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    std::uniform_real_distribution<float> size(0.2f, 1.5f);
    int compared = 0, overlaps = 0;
    for (int n = 0; n < 4000; ++n) {
        Vector3 lo(coord(rng) * 0.3f, coord(rng) * 0.3f, coord(rng) * 0.3f);
        Vector3 hi(lo.x + size(rng), lo.y + size(rng), lo.z + size(rng));
        P3 tri[3];
        for (P3& p : tri)
            for (float& c : p.v) c = coord(rng);
        bool grown = clippedTriangleRemains(tri, lo, hi, 1e-3f);
        bool shrunk = clippedTriangleRemains(tri, lo, hi, -1e-3f);
        if (grown != shrunk) continue; // too close to touching to call
        ++compared;
        overlaps += grown;
        SCOPED_TRACE(n);
        EXPECT_EQ(triangleBoxOverlap(tri[0].v, tri[1].v, tri[2].v, &lo, &hi), grown ? 1 : 0);
    }
    EXPECT_GT(compared, 3900);
    EXPECT_GT(overlaps, 500);
    EXPECT_LT(overlaps, compared - 500);
}
