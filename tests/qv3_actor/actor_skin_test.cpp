// The bind pose of writer-made models through the actor's own pose function: the palette from
// both matrix sets, the crosswise pairing of bone bytes and weights, the fourth weight, bones past
// the palette, single-matrix primitives, and the primitive that cannot be skinned. The results are
// worked out by hand, so a faster skinning kernel must give the same positions.
#include <gtest/gtest.h>

#include "Kestrun/Host/HostGlobals.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "tests/qv3_actor/ActorTestArchive.h"

using namespace qv3actortest;

namespace {

// Row-major, translation in elements 3, 7 and 11: 90 degrees about z ((x, y) to (-y, x)), then t.
QV3Matrix turnZ(float tx, float ty, float tz) { return {0, -1, 0, tx, 1, 0, 0, ty, 0, 0, 1, tz, 0, 0, 0, 1}; }

QV3ActorVertex vertexAt(float w1, float w2, float w3, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    QV3ActorVertex v;
    v.position[0] = 1;
    v.position[1] = 2;
    v.position[2] = 3;
    v.weights[0] = w1;
    v.weights[1] = w2;
    v.weights[2] = w3;
    v.bones[0] = b0;
    v.bones[1] = b1;
    v.bones[2] = b2;
    v.bones[3] = b3;
    return v;
}

QV3ActorPrimitive primitive(std::vector<int16_t> seq1, std::vector<int16_t> seq2, std::vector<QV3ActorVertex> vertices,
                            bool small = false) {
    QV3ActorPrimitive p;
    p.seqData1 = std::move(seq1);
    p.seqData2 = std::move(seq2);
    p.vertices = std::move(vertices);
    p.smallVertices = small;
    for (uint32_t i = 0; i < p.vertices.size(); ++i) p.indices.push_back(i);
    return p;
}

// Joints 0 to 3 move every point their own way; joint 130 would lift it by 1000 if a joint byte
// of 0x82 were read unsigned. Set-2 matrix 0 hangs on joint byte 0x82, matrix 1 on joint 1.
QV3ActorModel skinModel() {
    QV3ActorModel m;
    m.set1 = {qv3Translation(1, 0, 0), turnZ(0, 10, 0), qv3Translation(0, 0, 100), qv3Translation(1000, 0, 0)};
    while (m.set1.size() < 131) m.set1.push_back(qv3Translation(0, 1000, 0));
    m.parents.assign(m.set1.size(), 0xFF);
    m.set2 = {qv3Translation(5, 0, 0), qv3Translation(5, 0, 0)};
    m.set2Joints = {0x82, 1};
    m.primitives = {
        // Weighted: w1 goes with byte 26 (b2), w2 with 25 (b1), w3 with 24 (b0), what they leave
        // of 1 with byte 27 (b3); a bone byte past the palette takes the identity.
        primitive({0, 1, 2, 3}, {},
                  {vertexAt(0.5f, 0.25f, 0.125f, 0, 1, 2, 3), vertexAt(0, 0, 0, 0, 1, 2, 3),
                   vertexAt(1, 0, 0, 0, 1, 2, 3), vertexAt(0, 0, 0, 0, 1, 2, 7)}),
        // Set-2 entries: matSet1[J] x matSet2[k], J the signed joint byte of matrix k.
        primitive({0}, {1, 0}, {vertexAt(1, 0, 0, 0, 0, 1, 0), vertexAt(1, 0, 0, 0, 0, 2, 0)}),
        // One palette entry: weights and bone bytes are not read.
        primitive({1}, {}, {vertexAt(0, 0, 0, 9, 9, 9, 9)}),
        primitive({3}, {}, {vertexAt(0, 0, 0, 0, 0, 0, 0)}, true),
        // Small vertices carry no bones, so two palette entries cannot place them.
        primitive({0, 1}, {}, {vertexAt(0, 0, 0, 0, 0, 0, 0)}, true),
    };
    return m;
}

struct Expected {
    float x, y, z;
};

} // namespace

TEST(ActorSkin, BindPosePositionsAreTheHandWorkedOnes) {
    qvtest::ScopedTempCwd cwd;
    Archive arc(oneModel(skinModel()));
    QV3_Actor actor;
    ASSERT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
    const std::vector<std::vector<Expected>> expected = {
        // 0.5 (1, 2, 103) + 0.25 (-2, 11, 3) + 0.125 (2, 2, 3) + 0.125 (1001, 2, 3)
        {{125.375f, 4.25f, 53.0f}, {1001, 2, 3}, {1, 2, 103}, {1, 2, 3}},
        // (6, 2, 3) turned and lifted by joint 1; then (6, 2, 3) alone, joint byte 0x82 being -126
        {{-2, 16, 3}, {6, 2, 3}},
        {{-2, 11, 3}},
        {{1001, 2, 3}},
    };
    std::vector<Matrix4> palette;
    std::vector<Vector4> positions;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(actor.poseBindPrimitive(static_cast<int32_t>(i), palette, positions, true));
        ASSERT_EQ(positions.size(), expected[i].size());
        for (size_t v = 0; v < positions.size(); ++v) {
            SCOPED_TRACE(v);
            EXPECT_FLOAT_EQ(positions[v].x, expected[i][v].x);
            EXPECT_FLOAT_EQ(positions[v].y, expected[i][v].y);
            EXPECT_FLOAT_EQ(positions[v].z, expected[i][v].z);
            EXPECT_EQ(positions[v].w, 1.0f);
        }
    }
    EXPECT_EQ(palette.size(), 1u);  // the last primitive's
    EXPECT_EQ(occurrences(errorLog(), "TERMINAL ERROR::: The matrix is out of range [0 1 2 7]"), 1);
    EXPECT_EQ(occurrences(errorLog(), "The matrix is out of range"), 1);
}

TEST(ActorSkin, AnUnplaceablePrimitiveIsReportedOncePerLoad) {
    qvtest::ScopedTempCwd cwd;
    Archive arc(oneModel(skinModel()));
    QV3_Actor actor;
    const std::string line = "QV3_Actor::draw - TERMINAL ERROR: Can't render prim #4 - Small size verts have multi-sequence";
    std::vector<Matrix4> palette;
    std::vector<Vector4> positions;
    for (int load = 1; load <= 2; ++load) {
        ASSERT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
        for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(actor.poseBindPrimitive(4, palette, positions, false));
        EXPECT_EQ(occurrences(testLog(), line), load);
    }
}
