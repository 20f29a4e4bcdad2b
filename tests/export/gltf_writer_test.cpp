// The glTF writer on characters made in the test: a vertex of eight influences (no game format
// holds more than four, the writer's cut is reached only here) keeps its four largest,
// renormalised, and is counted; one of four keeps its four as they are; the file is clean for the
// validator.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/Export/GltfWriter.h"
#include "tests/export/GltfPose.h"
#include "tests/export/Validator.h"
#include "tests/support/TempDir.h"

namespace {

TEST(GltfWriter, KeepsTheFourLargestOfEightInfluences) {
    qvtest::ScopedTempCwd cwd;
    ExportCharacter c;
    c.name = "influences";
    c.addNode("influences", -1, mat4dIdentity());
    for (int j = 0; j < 8; ++j) c.skinJointOf(c.addNode("joint " + std::to_string(j), 0, mat4dIdentity()), mat4dIdentity());
    ExportMaterial white;
    white.name = "untextured";
    c.materials = {white};

    const float eightWeights[8] = {0.05f, 0.2f, 0.1f, 0.15f, 0.02f, 0.25f, 0.13f, 0.1f};
    ExportInfluences eight, four, one;
    for (int j = 0; j < 8; ++j) eight.add(j, eightWeights[j]);
    four.add(1, 0.4f);
    four.add(3, 0.3f);
    four.add(5, 0.2f);
    four.add(7, 0.1f);
    one.add(2, 1.0f);
    ExportPrimitive p;
    p.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    p.uvs = {0, 0, 1, 0, 0, 1};
    p.triangles = {0, 1, 2};
    p.influences = {eight, four, one};
    p.material = 0;
    c.primitives = {p};

    std::vector<uint8_t> glb;
    GltfFacts facts;
    std::string why;
    ASSERT_TRUE(writeGlb(c, glb, facts, why)) << why;
    EXPECT_EQ(facts.verticesCutToFour, 1);
    std::FILE* f = std::fopen("influences.glb", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(glb.data(), 1, glb.size(), f), glb.size());
    std::fclose(f);

    tinygltf::Model file;
    ASSERT_TRUE(qvtest::loadGlb("influences.glb", file, why)) << why;
    const tinygltf::Primitive& prim = file.meshes.at(0).primitives.at(0);
    const std::vector<uint32_t> joints = qvtest::accessorUints(file, prim.attributes.at("JOINTS_0"));
    const std::vector<double> weights = qvtest::accessorFloats(file, prim.attributes.at("WEIGHTS_0"));
    ASSERT_EQ(joints.size(), 12u);
    ASSERT_EQ(weights.size(), 12u);
    const double kept = 0.25 + 0.2 + 0.15 + 0.13;
    const struct {
        uint32_t joint[4];
        double weight[4];
    } want[3] = {{{5, 1, 3, 6}, {0.25 / kept, 0.2 / kept, 0.15 / kept, 0.13 / kept}},
                 {{1, 3, 5, 7}, {0.4, 0.3, 0.2, 0.1}},
                 {{2, 0, 0, 0}, {1, 0, 0, 0}}};
    for (size_t v = 0; v < 3; ++v) {
        double sum = 0;
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(joints[v * 4 + k], want[v].joint[k]) << "vertex " << v << " slot " << k;
            EXPECT_NEAR(weights[v * 4 + k], want[v].weight[k], 1e-6) << "vertex " << v << " slot " << k;
            sum += static_cast<float>(weights[v * 4 + k]);
        }
        EXPECT_NEAR(sum, 1.0, 2e-7) << "vertex " << v;
    }

    std::string report;
    EXPECT_EQ(qvtest::runValidator(" influences.glb", report), 0) << report;
    std::printf("%s", report.c_str());
}

} // namespace
