// The GL-free half of the edition-4 draw on files from the writers: which sets the checks after a
// load let through, palettes built only from slots whose joints and bones exist, selectors of
// weight 0 that point anywhere, the bone slot's joint-times-bone order, and lists that share bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "tests/qv4_loader/QV4Fixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"

using qv4test::errorLog;
using qv4test::loadBytes;

namespace {

bool logged(const std::string& text) { return errorLog().find(text) != std::string::npos; }

using qvtest::patchI32;
using qvtest::readI32;

// Every set the draw hands over, as (primitive, set) numbers, with its positions.
struct Drawn {
    std::vector<std::pair<size_t, size_t>> sets;
    std::vector<std::vector<Vector4>> positions;
};

Drawn drawnSets(const qv4_model& model) {
    Drawn d;
    model.skinDrawableSets([&](const QV4SkinnedSet& s) {
        const size_t p = static_cast<size_t>(&s.prim - model.prims.data());
        const size_t k = static_cast<size_t>(&s.set - s.prim.vertSets.data());
        d.sets.emplace_back(p, k);
        d.positions.push_back(s.positions);
        for (uint32_t index : s.indices) EXPECT_LT(index, s.positions.size());
    });
    return d;
}

using Sets = std::vector<std::pair<size_t, size_t>>;

// Four joints, two bones (of joints 0 and 1), one primitive with palette {joints 0 1 2 3, bones 0
// 1}: its first set reads slots 0 and 4, its second slot 1 only.
QV4ModelFile paletteModel() {
    QV4ModelFile f = qv4OneBoxModel();
    f.skeleton = qv4ChainSkeleton(4);
    f.skeleton.bones.resize(2);
    f.skeleton.boneJoints = {0, 1};
    f.skeleton.boneTags = {1, 2};
    QV4Primitive& prim = f.prims[0];
    prim.seq1 = {0, 1, 2, 3};
    prim.seq2 = {0, 1};
    QV4VertexSet first;
    qv4AddBox(first, 0, 0, 0, 0, 1, 1, 1);
    qv4AddBox(first, 1, 3, 0, 0, 1, 1, 1);
    first.reorder = {0, 4};
    QV4VertexSet second;
    qv4AddBox(second, 0, 0, 2, 0, 1, 1, 1);
    second.reorder = {1};
    prim.sets = {first, second};
    return f;
}

struct PaletteCase {
    const char* what;
    std::function<void(QV4ModelFile&)> change;
    Sets drawn;
};

class QV4PaletteChecks : public ::testing::TestWithParam<PaletteCase> {};

} // namespace

TEST_P(QV4PaletteChecks, OnlySetsWhosePaletteReadsStayInTheSkeletonAreDrawn) {
    qvtest::ScopedTempCwd cwd;
    const PaletteCase& c = GetParam();
    QV4ModelFile f = paletteModel();
    if (c.change) c.change(f);
    qv4_model model;
    ASSERT_NE(loadBytes(model, qv4ModelFileBytes(f)), 0) << errorLog();
    EXPECT_EQ(drawnSets(model).sets, c.drawn);
    const bool firstDropped = c.drawn.empty() || c.drawn[0] != std::make_pair(size_t{0}, size_t{0});
    EXPECT_EQ(logged("vertex set 1 of 2 in prim 1 of 1 is not drawn - a reorder entry names a joint or bone not in "
                     "the skeleton"),
              firstDropped)
        << errorLog();
}

INSTANTIATE_TEST_SUITE_P(
    Table, QV4PaletteChecks,
    ::testing::Values(
        PaletteCase{"AllInTheSkeleton", nullptr, {{0, 0}, {0, 1}}},
        PaletteCase{"JointFiveOfFour", [](QV4ModelFile& f) { f.prims[0].seq1[0] = 5; }, {{0, 1}}},
        PaletteCase{"JointMinusOne", [](QV4ModelFile& f) { f.prims[0].seq1[0] = -1; }, {{0, 1}}},
        PaletteCase{"BoneFourOfTwo", [](QV4ModelFile& f) { f.prims[0].seq2[0] = 4; }, {{0, 1}}},
        PaletteCase{"BoneOfJoint200", [](QV4ModelFile& f) { f.skeleton.boneJoints[0] = 200; }, {{0, 1}}},
        // A slot no set reads does not stop any set.
        PaletteCase{"UnreadSlotOutside", [](QV4ModelFile& f) { f.prims[0].seq1[3] = 5; }, {{0, 0}, {0, 1}}},
        PaletteCase{"UnreadBoneOutside", [](QV4ModelFile& f) { f.prims[0].seq2[1] = 9; }, {{0, 0}, {0, 1}}}),
    [](const ::testing::TestParamInfo<PaletteCase>& testInfo) { return std::string(testInfo.param.what); });

namespace {

struct SelectorCase {
    const char* what;
    float selector;
    float weight;
    bool drawn;
};

class QV4SelectorChecks : public ::testing::TestWithParam<SelectorCase> {};

} // namespace

TEST_P(QV4SelectorChecks, ASelectorOutsideThePaletteStopsItsSetOnlyWithAWeight) {
    qvtest::ScopedTempCwd cwd;
    const SelectorCase& c = GetParam();
    QV4ModelFile f = qv4OneBoxModel();
    QV4ModelFile reference = f;
    QV4Vertex& v = f.prims[0].sets[0].verts[5];
    v.selectors[2] = c.selector;
    v.weights[2] = c.weight;
    qv4_model model, plain;
    ASSERT_NE(loadBytes(model, qv4ModelFileBytes(f)), 0);
    ASSERT_NE(loadBytes(plain, qv4ModelFileBytes(reference), "plain.bin"), 0);
    const Drawn got = drawnSets(model);
    ASSERT_EQ(got.sets.size(), c.drawn ? 1u : 0u);
    EXPECT_EQ(logged("is not drawn - a bone selector is not in the palette"), !c.drawn);
    if (!c.drawn) return;
    // Weight 0 adds nothing: every vertex lies where it lies without that selector.
    const std::vector<Vector4> expected = drawnSets(plain).positions[0];
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got.positions[0][i].x, expected[i].x) << i;
        EXPECT_EQ(got.positions[0][i].y, expected[i].y) << i;
        EXPECT_EQ(got.positions[0][i].z, expected[i].z) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, QV4SelectorChecks,
    ::testing::Values(SelectorCase{"SlotSevenOfOneWeightZero", 34.0f + 3 * 7, 0.0f, true},
                      SelectorCase{"NegativeSlotWeightZero", 20.0f, 0.0f, true},
                      SelectorCase{"NaNWeightZero", std::nanf(""), 0.0f, true},
                      SelectorCase{"HugeWeightMinusZero", 3e38f, -0.0f, true},
                      SelectorCase{"SlotSevenOfOneWeighted", 34.0f + 3 * 7, 0.25f, false},
                      SelectorCase{"NaNWeighted", std::nanf(""), 1.0f, false}),
    [](const ::testing::TestParamInfo<SelectorCase>& testInfo) { return std::string(testInfo.param.what); });

TEST(QV4DrawChecks, ABoneSlotIsItsJointsMatrixTimesTheBonesOnTheRight) {
    qvtest::ScopedTempCwd cwd;
    QV4ModelFile f = qv4OneBoxModel();
    f.skeleton.joints = {qv4RotationTranslation(90, 0, 0, 1, 1, 0, 0)};
    f.skeleton.bones = {qv4RotationTranslation(30, 1, 0, 0, 2, 0, 0)};
    f.skeleton.boneJoints = {0};
    f.skeleton.boneTags = {1};
    f.prims[0].seq1 = {0};
    f.prims[0].seq2 = {0};
    f.prims[0].sets[0].reorder = {1};   // set slot 0 is palette slot 1, the bone
    qv4_model model;
    ASSERT_NE(loadBytes(model, qv4ModelFileBytes(f)), 0) << errorLog();
    const Drawn d = drawnSets(model);
    ASSERT_EQ(d.sets.size(), 1u);
    auto toGlm = [](const QV4Matrix& m) { return glm::transpose(glm::make_mat4(m.data())); };
    const glm::mat4 joint = toGlm(f.skeleton.joints[0]), bone = toGlm(f.skeleton.bones[0]);
    const std::vector<QV4Vertex>& verts = f.prims[0].sets[0].verts;
    float apart = 0.0f;
    for (size_t i = 0; i < verts.size(); ++i) {
        const glm::vec4 p(verts[i].pos[0], verts[i].pos[1], verts[i].pos[2], 1.0f);
        const glm::vec4 expected = joint * bone * p;
        apart = std::max(apart, glm::length(glm::vec3(expected - bone * joint * p)));
        EXPECT_NEAR(d.positions[0][i].x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(d.positions[0][i].y, expected.y, 1e-5f) << i;
        EXPECT_NEAR(d.positions[0][i].z, expected.z, 1e-5f) << i;
    }
    EXPECT_GT(apart, 1.0f);   // the other order would lie elsewhere
}

TEST(QV4DrawChecks, VertexSetsMayShareTheirVertices) {
    qvtest::ScopedTempCwd cwd;
    QV4ModelFile f = qv4OneBoxModel();
    QV4VertexSet big;
    for (int b = 0; b < 5; ++b) qv4AddBox(big, 0, 2.0f * static_cast<float>(b), 0, 0, 1, 1, 1);
    big.reorder = {0};
    QV4VertexSet small;
    qv4AddBox(small, 0, 0, 0, 0, 1, 1, 1);
    small.reorder = {0};
    f.prims[0].sets = {big, small};
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(f, &layout);
    // The second set names the first one's 120 vertices: the primitive holds only 144 of the 240
    // vertices read.
    const size_t h1 = layout.setHeaders[0], h2 = layout.setHeaders[1];
    patchI32(bytes, h2 + 68, 120);
    patchI32(bytes, h2 + 84, static_cast<int32_t>(h1 + static_cast<size_t>(readI32(bytes, h1 + 84)) - h2));
    qv4_model model;
    ASSERT_NE(loadBytes(model, bytes), 0) << errorLog();
    const Drawn d = drawnSets(model);
    ASSERT_EQ(d.sets, (Sets{{0, 0}, {0, 1}}));
    ASSERT_EQ(d.positions[1].size(), 120u);
    for (size_t i = 0; i < 120; ++i) EXPECT_EQ(d.positions[1][i].x, d.positions[0][i].x) << i;
}

TEST(QV4DrawChecks, TextureRecordsMayShareTheirImages) {
    qvtest::ScopedTempCwd cwd;
    QV4ModelFile f = qv4OneBoxModel();
    QV4TextureRecord big, tiny;
    big.images = {qv4SolidImage(QV4TexFormat::Uncompressed21, 32, 32, 9, 8, 7)};
    tiny.images = {qv4SolidImage(QV4TexFormat::Uncompressed21, 1, 1, 1, 2, 3)};
    f.textures = {big, tiny, tiny};
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(f, &layout);
    // Records 1 and 2 name record 0's type 2 record: three reads of the one 4 KB image, more than
    // the section holds.
    const size_t t2 = layout.textureSection + 16 + 4 * 3;
    patchI32(bytes, t2 + 4, readI32(bytes, t2));
    patchI32(bytes, t2 + 8, readI32(bytes, t2));
    qv4_model model;
    ASSERT_NE(loadBytes(model, bytes), 0) << errorLog();
    EXPECT_FALSE(logged("Couldn't read texture")) << errorLog();
    ASSERT_EQ(model.numGLTextures, 3);
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(model.texRecords[r].images.size(), 1u);
        EXPECT_EQ(model.texRecords[r].images[0].size(), 32u * 32u * 4u) << r;
    }
}

// A sound model writes the lines of every primitive and vertex set, however many it has.
TEST(QV4DrawChecks, LinesOfEveryPrimitiveAndVertexSetAreWritten) {
    qvtest::ScopedTempCwd cwd;
    qv4_model model;
    ASSERT_NE(loadBytes(model, qv4ModelFileBytes(qv4test::manyPrimModel(100))), 0);
    EXPECT_EQ(drawnSets(model).sets.size(), 100u);
    const std::string log = errorLog();
    EXPECT_EQ(qvtest::occurrences(log, "QV4   V E R T   H E A D E R"), 100u);
    EXPECT_EQ(qvtest::occurrences(log, "qv4_vertex_prim::loadData - 9"), 100u);
    EXPECT_EQ(qvtest::occurrences(log, "Reading 1 vert header of 1 at offset"), 100u);
    EXPECT_EQ(qvtest::occurrences(log, "CHECK: The size of the actual seq reorder for 1 of 1"), 100u);
    EXPECT_FALSE(logged("further")) << log;
}

TEST(QV4DrawChecks, DebugTracesOverALoadAndAFrameChangeNothingDrawn) {
    qvtest::ScopedTempCwd cwd;
    const std::vector<uint8_t> bytes = qv4ModelFileBytes(paletteModel());
    const char* const kDebugOnly[] = {" >===---+---==<[ QV4 M O D E L   H E A D E R  (size 128) ]>==---+---===<",
                                      "QV4   M O D E L   D Y N A M I C   H E A D E R", "\tMatrix Set 1 (4 matrices)",
                                      "P R I M I T I V E   1   O F   1",
                                      "QV4   V E R T E X   S E C T I O N  (size 164)", "\tLong  h->staticData:",
                                      "QV4   V E R T   D A T A  (size 113)", "\tLong  h->m_lNumSeqReorder: 2"};
    std::vector<Drawn> drawn;
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        std::remove("Error.txt");
        o_debug = debug;
        qv4_model model;
        ASSERT_NE(loadBytes(model, bytes), 0);
        drawn.push_back(drawnSets(model));
        o_debug = false;
        for (const char* line : kDebugOnly) EXPECT_EQ(logged(line), debug) << line;
        EXPECT_TRUE(logged("qv4_vertex_prim::loadData - 9"));   // always written
    }
    ASSERT_EQ(drawn[0].sets, drawn[1].sets);
    ASSERT_EQ(drawn[0].sets.size(), 2u);
    for (size_t s = 0; s < 2; ++s)
        for (size_t i = 0; i < drawn[0].positions[s].size(); ++i) EXPECT_EQ(drawn[0].positions[s][i].y, drawn[1].positions[s][i].y);
}

// An index outside the set's vertices stops the set wherever it stands in the strip; the first
// and the last of the strip, and the bounds themselves.
TEST(QV4IndexChecks, AnIndexOutsideTheVerticesStopsItsSetWhereverItStands) {
    struct Case {
        const char* what;
        int where;       // 0 the first index, 1 the middle one, 2 the last
        int offset;      // added to the vertex count (a negative value below 0 stays below 0)
        bool drawn;
    };
    const Case cases[] = {{"last vertex, last index", 2, -1, true}, {"count, first index", 0, 0, false},
                          {"count, middle index", 1, 0, false}, {"count, last index", 2, 0, false},
                          {"minus one, last index", 2, -1000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScopedTempCwd cwd;
        QV4ModelFile f = qv4OneBoxModel();
        std::vector<int16_t>& indices = f.prims[0].sets[0].indices;
        const int vertices = static_cast<int>(f.prims[0].sets[0].verts.size());
        const size_t at = c.where == 0 ? 0 : c.where == 1 ? indices.size() / 2 : indices.size() - 1;
        indices[at] = static_cast<int16_t>(c.offset < -vertices ? -1 : vertices + c.offset);
        qv4_model model;
        ASSERT_NE(loadBytes(model, qv4ModelFileBytes(f)), 0);
        EXPECT_EQ(drawnSets(model).sets.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(logged("is not drawn - an index is not in the vertex set"), !c.drawn);
    }
}
