// CPU skinning against GLM doing the same weighted sum of four matrix-point products.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "QV_initial_loader/QV4_Loader/QV4Render.h"

namespace {

glm::mat4 toGlm(const Matrix4& m) {
    return glm::transpose(glm::make_mat4(m.m));   // row-major to GLM's column-major
}

} // namespace

TEST(QV4Skinning, MatchesAWeightedSumOfFourProducts) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(-2.0f, 2.0f);
    std::vector<Matrix4> palette(5);
    for (Matrix4& m : palette)
        for (int i = 0; i < 12; ++i) m.m[i] = any(rng);
    std::vector<qv4_vertex> verts(64);
    for (qv4_vertex& v : verts) {
        for (float& p : v.position) p = any(rng);
        for (int b = 0; b < 4; ++b) {
            v.selectors[b] = 34.0f + 3.0f * static_cast<float>(rng() % 5) + 0.5f;
            v.weights[b] = any(rng);
        }
    }
    std::vector<Vector4> out(verts.size());
    qv4SkinVertices(palette.data(), static_cast<int64_t>(palette.size()), verts.data(), static_cast<int64_t>(verts.size()), out.data());
    for (size_t i = 0; i < verts.size(); ++i) {
        const qv4_vertex& v = verts[i];
        glm::vec3 expected(0.0f);
        for (int b = 0; b < 4; ++b) {
            const int slot = static_cast<int>((v.selectors[b] - 34.0f) / 3.0f);
            expected += v.weights[b] * glm::vec3(toGlm(palette[slot]) * glm::vec4(v.position[0], v.position[1], v.position[2], 1));
        }
        EXPECT_NEAR(out[i].x, expected.x, 1e-4f) << i;
        EXPECT_NEAR(out[i].y, expected.y, 1e-4f) << i;
        EXPECT_NEAR(out[i].z, expected.z, 1e-4f) << i;
        EXPECT_EQ(out[i].w, 1.0f);
    }
}

TEST(QV4Skinning, WeightsAreUsedAsStoredAndSlotsTruncateTowardZero) {
    Matrix4 move;
    move.m[3] = 4.0f;   // translation x
    qv4_vertex v{};
    v.position[0] = 2.0f;
    for (float& s : v.selectors) s = 34.0f;
    v.weights[0] = 0.5f;
    Vector4 out;
    qv4SkinVertices(&move, 1, &v, 1, &out);
    EXPECT_FLOAT_EQ(out.x, 3.0f);   // half of 2 + 4

    EXPECT_EQ(qv4SelectorSlot(35.9f), 0);
    EXPECT_EQ(qv4SelectorSlot(33.0f), 0);
    EXPECT_EQ(qv4SelectorSlot(37.0f), 1);
    EXPECT_EQ(qv4SelectorSlot(40.0f), 2);
}

TEST(QV4Skinning, SelectorsOutsideThePaletteAddNothing) {
    Matrix4 palette[2];
    palette[0].m[3] = 1.0f;   // translation x
    palette[1].m[7] = 2.0f;   // translation y
    qv4_vertex verts[2]{};
    for (qv4_vertex& v : verts) {
        v.position[0] = 5.0f;
        for (float& w : v.weights) w = 1.0f;
    }
    // All four inside: slots 0, 1, 0, 1. Then slot 0 with three outside: slot 2 of 2, NaN, below 0.
    const float inside[4] = {34.0f, 37.5f, 35.0f, 39.9f};
    const float outside[4] = {34.0f, 40.0f, std::nanf(""), 30.0f};
    std::copy(inside, inside + 4, verts[0].selectors);
    std::copy(outside, outside + 4, verts[1].selectors);
    Vector4 out[2];
    qv4SkinVertices(palette, 2, verts, 2, out);
    EXPECT_FLOAT_EQ(out[0].x, 2 * 6.0f + 2 * 5.0f);
    EXPECT_FLOAT_EQ(out[0].y, 2 * 2.0f);
    EXPECT_FLOAT_EQ(out[1].x, 6.0f);
    EXPECT_FLOAT_EQ(out[1].y, 0.0f);
    EXPECT_FLOAT_EQ(out[1].z, 0.0f);
}

// The palette check without a division answers as the per-selector test does, for every float
// around both bounds of small and large palettes, and for NaN, infinities and zero weights.
TEST(QV4Skinning, SelectorCheckWithoutDivisionAgreesAtEveryFloatNearTheBounds) {
    for (int64_t slots : {int64_t{1}, int64_t{2}, int64_t{7}, int64_t{100}, int64_t{1} << 20, (int64_t{1} << 21) - 1,
                          int64_t{1} << 21}) {
        SCOPED_TRACE(slots);
        std::vector<float> selectors = {std::nanf(""), INFINITY, -INFINITY, 0.0f, -0.0f, 34.0f, 1e30f, -1e30f};
        for (float bound : {31.0f, 34.0f + 3.0f * static_cast<float>(slots)}) {
            float below = bound, above = bound;
            for (int step = 0; step < 3000; ++step) {
                selectors.push_back(below);
                selectors.push_back(above);
                below = std::nextafter(below, -INFINITY);
                above = std::nextafter(above, INFINITY);
            }
        }
        int mismatches = 0;
        for (float s : selectors) {
            qv4_vertex v{};
            v.weights[2] = 0.5f;
            v.selectors[2] = s;
            v.selectors[1] = 1e30f;   // weight 0: never looked at
            mismatches += qv4WeightedSelectorsFit(&v, 1, slots) != qv4SelectorFits(s, slots);
        }
        EXPECT_EQ(mismatches, 0);
    }
}
