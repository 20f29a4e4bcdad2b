// The actor's CPU skinning against the scalar steps it stands for, bit for bit: the weighted
// sum of four mat4TransformPoint products (vec3Scale, vec3Add in their order), the single-matrix
// path, and a bone byte past the palette taking the identity, written of when asked.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "tests/support/TempDir.h"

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

// Palettes below and above the 256 entries a bone byte reaches, bone bytes within them and across
// the whole byte: every position the scalar bits, and with reportBones one line for each vertex
// with a byte past the palette, in vertex order.
TEST(ActorSkin, WeightedAndSinglePathsGiveTheScalarBits) {
    struct Case {
        size_t paletteSize;
        unsigned boneValues;   // bone bytes drawn from 0 to boneValues - 1
    } cases[] = {{7, 9}, {7, 256}, {300, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paletteSize << " palette entries, bones below " << c.boneValues);
        qvtest::ScopedTempCwd cwd;
        std::mt19937 engine(5);
        std::uniform_real_distribution<float> any(-3.0f, 3.0f), weight(-0.2f, 0.7f);
        std::vector<Matrix4> palette(c.paletteSize);
        for (Matrix4& m : palette)
            for (float& e : m.m) e = any(engine);
        model_primitive prim;
        prim.vertSize = 48;
        std::string expectedLines;
        for (int v = 0; v < 200; ++v) {
            qv3_model_vertex x{};
            for (float& cc : x.position) cc = 40.0f * any(engine);
            for (float& w : x.weights) w = weight(engine);
            for (int b = 0; b < 4; ++b) x.bones[b] = static_cast<uint8_t>(engine() % c.boneValues);
            if (v == 0) x.weights[0] = x.weights[1] = x.weights[2] = 0.0f;
            const uint8_t* b = x.bones;
            if (b[0] >= c.paletteSize || b[1] >= c.paletteSize || b[2] >= c.paletteSize || b[3] >= c.paletteSize)
                expectedLines += "TERMINAL ERROR::: The matrix is out of range [" + std::to_string(b[0]) + " " +
                                 std::to_string(b[1]) + " " + std::to_string(b[2]) + " " + std::to_string(b[3]) + "]\n";
            prim.verts48.push_back(x);
        }
        std::vector<Vector4> positions;
        ASSERT_EQ(skinPrimitive(prim, palette, positions, true), SkinResult::Skinned);
        EXPECT_EQ(qvtest::readFile("Error.txt"), expectedLines);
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
}
