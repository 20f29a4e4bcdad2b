// The actor's CPU skinning against the scalar steps it stands for, bit for bit: the weighted
// sum of four mat4TransformPoint products (vec3Scale, vec3Add in their order), the single-matrix
// path, and a bone byte past the palette taking the identity.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "QV_initial_loader/QV3_Loader/QV3ActorSkin.h"

namespace {

Vector3 scalarPoint(const std::vector<Matrix4>& palette, uint8_t bone, const float p[3]) {
    static const Matrix4 identity;
    return mat4TransformPoint(bone < palette.size() ? palette[bone] : identity, Vector3(p[0], p[1], p[2]));
}

void expectBits(const Vector4& got, const Vector3& expected, size_t v) {
    EXPECT_EQ(0, std::memcmp(&got, &expected, sizeof expected)) << "vertex " << v;
    EXPECT_EQ(got.w, 1.0f) << "vertex " << v;
}

} // namespace

TEST(ActorSkin, WeightedAndSinglePathsGiveTheScalarBits) {
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f), weight(-0.2f, 0.7f);
    std::vector<Matrix4> palette(7);
    for (Matrix4& m : palette)
        for (float& e : m.m) e = any(engine);
    model_primitive prim;
    prim.vertSize = 48;
    for (int v = 0; v < 200; ++v) {
        qv3_model_vertex x{};
        for (float& c : x.position) c = 40.0f * any(engine);
        for (float& w : x.weights) w = weight(engine);
        for (int b = 0; b < 4; ++b) x.bones[b] = static_cast<uint8_t>(engine() % 9);   // 7 and 8 lie past it
        if (v == 0) x.weights[0] = x.weights[1] = x.weights[2] = 0.0f;
        prim.verts48.push_back(x);
    }
    std::vector<Vector4> positions;
    ASSERT_EQ(skinPrimitive(prim, palette, positions, false), SkinResult::Skinned);
    ASSERT_EQ(positions.size(), prim.verts48.size());
    for (size_t v = 0; v < positions.size(); ++v) {
        const qv3_model_vertex& x = prim.verts48[v];
        const float w4 = 1.0f - (x.weights[0] + x.weights[1] + x.weights[2]);
        const Vector3 expected =
            vec3Add(vec3Add(vec3Add(vec3Scale(scalarPoint(palette, x.bones[2], x.position), x.weights[0]),
                                    vec3Scale(scalarPoint(palette, x.bones[1], x.position), x.weights[1])),
                            vec3Scale(scalarPoint(palette, x.bones[0], x.position), x.weights[2])),
                    vec3Scale(scalarPoint(palette, x.bones[3], x.position), w4));
        expectBits(positions[v], expected, v);
    }

    const std::vector<Matrix4> single(palette.begin(), palette.begin() + 1);
    ASSERT_EQ(skinPrimitive(prim, single, positions, false), SkinResult::Skinned);
    for (size_t v = 0; v < positions.size(); ++v) expectBits(positions[v], scalarPoint(single, 0, prim.verts48[v].position), v);
}
