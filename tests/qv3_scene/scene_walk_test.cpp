// The scene loader's header walk, transform count and record tests, run on writer-made scenes
// from memory with textures decoded but not uploaded.
#include <gtest/gtest.h>

#include <cstring>

#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "tests/qv3_scene/SceneFixture.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"

using qv3test::logHas;
using qv3test::MemoryArchive;

namespace {

struct Loaded {
    explicit Loaded(const std::vector<uint8_t>& sceneBytes) : archive(archiveOf(sceneBytes)) {
        map.decodeOnly = true;
        result = map.loadScene(archive.in, offset, qv3test::kSceneItemSize);
    }
    static std::vector<uint8_t> archiveOf(const std::vector<uint8_t>& sceneBytes) {
        QV3ArcWriter arc;
        arc.addItem(sceneBytes, qv3test::kSceneItemSize);
        return arc.bytes();
    }
    MemoryArchive archive;
    int32_t offset = 32;   // one record: the item follows the 32-byte index
    SceneMap map;
    int result = 0;
};

std::vector<uint8_t> headerBytes(std::initializer_list<int32_t> longs, size_t floatAt = 0, float f = 0) {
    ByteWriter out;
    for (int32_t v : longs) out.i32(v);
    out.padTo(64);
    if (floatAt) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        out.patchI32(floatAt, static_cast<int32_t>(bits));
    }
    return out.data();
}

} // namespace

TEST(SceneWalk, StateHeadersSetTheFlagsOfThePrimitivesThatFollow) {
    qvtest::ScopedTempCwd cwd;
    QV3Scene scene;
    auto prim = [](std::optional<int32_t> render, std::optional<int32_t> shader, int32_t transform, bool blend) {
        QV3ScenePrim p;
        p.renderFlag2 = render;
        p.shaderNum = shader;
        p.transformNum = transform;
        p.blend = blend;
        p.verts = qv3SceneQuad(-1, -2, 3, 4, 5);
        return p;
    };
    scene.prims = {
        prim(0x10000, std::nullopt, 0, false),  // no shader seen yet: shaderNum 0, alpha-tested
        prim(std::nullopt, 7, 0, true),         // 0x10000 still in force, shader 7: blended only
        prim(0x30000, std::nullopt, 2, true),   // 0x30000 tests whatever the shader; both flags
        prim(0x20000, 0, 3, false),             // neither
    };
    scene.prims[0].verts.push_back({9, -8, 7, 0, 0});
    scene.transforms = {qv3SceneTranslation(2, 1, 2, 3), qv3SceneTranslation(3, 0, 0, 0)};
    Loaded s(qv3SceneBytes(scene));
    ASSERT_EQ(s.result, 1);
    ASSERT_EQ(s.map.numPrims, 4);
    const int32_t expected[4][4] = {{1, 0, 0, 3}, {0, 1, 0, 2}, {1, 1, 2, 2}, {0, 0, 3, 2}};
    for (int i = 0; i < 4; ++i) {
        const scenePrimitive& p = s.map.prims[static_cast<size_t>(i)];
        EXPECT_EQ(p.alphaTest, expected[i][0]) << i;
        EXPECT_EQ(p.blend, expected[i][1]) << i;
        EXPECT_EQ(p.transformNum, expected[i][2]) << i;
        EXPECT_EQ(p.count, expected[i][3]) << i;
        EXPECT_EQ(p.primType, 5);
        EXPECT_EQ(p.verts.size(), static_cast<size_t>(p.count + 2));
    }
    EXPECT_FLOAT_EQ(s.map.prims[0].boxMin.y, -8);
    EXPECT_FLOAT_EQ(s.map.prims[0].boxMax.x, 9);
    EXPECT_FLOAT_EQ(s.map.prims[0].boxMin.z, 5);
    EXPECT_EQ(s.map.numTransforms, 2);
}

TEST(SceneWalk, TransformCountComesFromWhicheverFieldGivesIt) {
    qvtest::ScopedTempCwd cwd;
    for (QV3TransformCount by : {QV3TransformCount::Total, QV3TransformCount::SceneStart, QV3TransformCount::F3}) {
        QV3Scene scene = qv3test::quadScene(2);
        scene.countBy = by;
        scene.baseMatrix[12] = 10;
        scene.baseMatrix[13] = 20;
        scene.baseMatrix[14] = 30;
        scene.transforms = {qv3SceneTranslation(1, 11, 22, 33), qv3SceneTranslation(2, 0, 0, 0),
                            qv3SceneTranslation(3, 0, 0, 0)};
        Loaded s(qv3SceneBytes(scene));
        ASSERT_EQ(s.result, 1);
        EXPECT_EQ(s.map.numTransforms, 3);
        EXPECT_EQ(s.map.mainHeader.totalMainHeaderSize, 304 + 3 * 224);
        // Translations end up relative to the base matrix's, in all three axes.
        EXPECT_FLOAT_EQ(s.map.transforms[0].transMat[12], 1);
        EXPECT_FLOAT_EQ(s.map.transforms[0].transMat[13], 2);
        EXPECT_FLOAT_EQ(s.map.transforms[0].transMat[14], 3);
        EXPECT_FLOAT_EQ(s.map.transforms[1].transMat[14], -30);
        EXPECT_EQ(s.map.transforms[2].transSectSubID, 3);
    }
    EXPECT_NE(qvtest::readFile("Data.txt").find("SceneMap::loadScene NOTE: Using the f3 filler variable - it is 976"),
              std::string::npos);
    // A size short of the main header gives no transform rather than a negative count.
    QV3Scene scene = qv3test::quadScene(1);
    scene.transforms = {qv3SceneTranslation(1, 0, 0, 0)};
    ByteWriter bytes;
    bytes.bytes(qv3SceneBytes(scene));
    bytes.patchI32(28, 100);
    Loaded s(bytes.data());
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.map.numTransforms, 0);
}

TEST(SceneWalk, TwoHundredAndOnePrimitivesDoubleTheWorkingArrayAndAllSurvive) {
    qvtest::ScopedTempCwd cwd;
    Loaded s(qv3SceneBytes(qv3test::quadScene(201)));
    ASSERT_EQ(s.result, 1);
    EXPECT_EQ(s.map.capacity, 400);
    ASSERT_EQ(s.map.numPrims, 201);
    EXPECT_FLOAT_EQ(s.map.prims[200].boxMin.x, 200);
}

TEST(SceneWalk, StripOfTwoVerticesHasTheUnitBox) {
    qvtest::ScopedTempCwd cwd;
    QV3Scene scene = qv3test::quadScene(1);
    scene.prims[0].verts.resize(2);
    Loaded s(qv3SceneBytes(scene));
    ASSERT_EQ(s.result, 1);
    EXPECT_EQ(s.map.prims[0].count, 0);
    EXPECT_FLOAT_EQ(s.map.prims[0].boxMin.z, 0);
    EXPECT_FLOAT_EQ(s.map.prims[0].boxMax.z, 1);
}

TEST(SceneWalk, NearestPendingHeaderIsNextAndZeroNeverWins) {
    qvtest::ScopedTempCwd cwd;
    // Three primitives; the first one's TEX header says the next TEX is at the third step, so
    // the walk goes to the second step (nearer), then the third.
    QV3Scene scene = qv3test::quadScene(3);
    scene.prims[0].tex = QV3SceneTexSelect{};
    scene.prims[2].tex = QV3SceneTexSelect{};
    QV3SceneLayout layout;
    std::vector<uint8_t> bytes = qv3SceneBytes(scene, &layout);
    Loaded s(bytes);
    ASSERT_EQ(s.result, 1);
    EXPECT_EQ(s.map.numPrims, 3);
    // Now the first primitive points beyond the texture header: the pending TEX step wins.
    ByteWriter patched;
    patched.bytes(bytes);
    patched.patchI32(static_cast<size_t>(layout.primHeaderOffsets[0]), layout.stepOffsets[2] + 4000);
    Loaded t(patched.data());
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.map.numPrims, 2);
    EXPECT_FLOAT_EQ(t.map.prims[1].boxMin.x, 2);
}

struct DamagedScene {
    const char* what;
    int32_t at;      // patch offset; -1: none; -2: the first prim header + field; -3: cut the item
    int32_t value;
    int result;
    int prims;
    const char* line;
};

class SceneDamaged : public ::testing::TestWithParam<DamagedScene> {};

TEST_P(SceneDamaged, EndsCleanlyWithItsLine) {
    const DamagedScene& c = GetParam();
    qvtest::ScopedTempCwd cwd;
    QV3Scene scene = qv3test::quadScene(3);
    QV3SceneLayout layout;
    ByteWriter bytes;
    bytes.bytes(qv3SceneBytes(scene, &layout));
    const size_t prim1 = static_cast<size_t>(layout.primHeaderOffsets[1]);
    std::vector<uint8_t> data;
    std::string field = c.what;
    if (field == "second primitive points to itself") {
        // prim 1 -> step 1 again
        bytes.patchI32(prim1, layout.stepOffsets[1]);
    } else if (field == "next pointer leaves the item") {
        bytes.patchI32(prim1, 0x7FFFFF00);
    } else if (field == "negative next pointer") {
        bytes.patchI32(prim1, -64);
    } else if (field == "one vertex") {
        bytes.patchI32(prim1 + 16, 1);
    } else if (field == "huge vertex count") {
        bytes.patchI32(prim1 + 16, 0x7FFFFFFF);
    } else if (c.at >= 0) {
        bytes.patchI32(static_cast<size_t>(c.at), c.value);
    }
    data = bytes.data();
    QV3ArcWriter arc;
    if (field == "cut inside the main header") data.resize(200);
    int64_t itemSize = qv3test::kSceneItemSize;
    if (field == "item ends inside the second step") itemSize = layout.stepOffsets[1] + 100;
    arc.addItem(data, itemSize);
    MemoryArchive archive(arc.bytes());
    SceneMap map;
    map.decodeOnly = true;
    const int64_t size = field == "cut inside the main header" ? 200 : itemSize;
    EXPECT_EQ(map.loadScene(archive.in, 32, size), c.result);
    EXPECT_EQ(map.numPrims, c.prims);
    EXPECT_EQ(map.prims.size(), static_cast<size_t>(c.prims));
    EXPECT_TRUE(logHas(c.line)) << qv3test::errorLog();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDamaged,
    ::testing::Values(
        DamagedScene{"cut inside the main header", -1, 0, 0, 0,
                     "SceneMap::loadScene ERROR: Couldn't load main scene header (200 of 304 bytes read)"},
        DamagedScene{"wrong marker", 0, 5, 0, 0, "This data is not a scene - Load aborted"},
        DamagedScene{"texture offsets differ", 48, 7, 0, 0, "This data is not a scene - Load aborted"},
        DamagedScene{"default transform id 2", 96, 2, 0, 0, "This data is not a scene - Load aborted"},
        DamagedScene{"unknown first header", 36, 304 + 8, 0, 0, "Breaking load... Only loaded 0 Primitives"},
        DamagedScene{"second primitive points to itself", -1, 0, 1, 2,
                     "TERMINAL ERROR: Breaking load... Only loaded 2 Primitives"},
        DamagedScene{"next pointer leaves the item", -1, 0, 1, 2, "Breaking load... Only loaded 2 Primitives"},
        DamagedScene{"negative next pointer", -1, 0, 1, 2, "Breaking load... Only loaded 2 Primitives"},
        DamagedScene{"one vertex", -1, 0, 1, 1, "TERMINAL ERROR: Primitive 1 has 1 vertices - not loaded"},
        DamagedScene{"huge vertex count", -1, 0, 1, 1,
                     "TERMINAL ERROR: Unable to load verticies for scene 1 ("},
        DamagedScene{"item ends inside the second step", -1, 0, 1, 1,
                     "ERROR: Only read 100 of 208 bytes while trying to read scene headers"},
        DamagedScene{"transform count beyond the item", 28, 0x7FFFFF00, 1, 3,
                     "Couldn't load transform scene header #"}),
    [](const ::testing::TestParamInfo<DamagedScene>& testInfo) {
        std::string name = testInfo.param.what;
        for (char& ch : name) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct HeaderCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int kind;
};

TEST(SceneRecords, ClassifyHeaderThresholds) {
    qvtest::ScopedTempCwd cwd;
    const HeaderCase cases[] = {
        {"64 bytes is a primitive whatever else", headerBytes({0, 64, 0, 0, 0x7FFFFFFF}), kSceneHeaderPrim},
        {"shader float wins over render flag", headerBytes({0, 48, 0, 0, 0x10000}, 32, 0.5f), kSceneHeaderShader},
        {"q3 alone makes a shader", headerBytes({0, 48}, 44, 0.02f), kSceneHeaderShader},
        {"floats at 0.01 and 65536 is render", headerBytes({0, 48, 0, 0, 65536}, 36, 0.01f), kSceneHeaderRender},
        {"65535 is not render", headerBytes({0, 48, 0, 0, 65535}), kSceneHeaderUnknown},
        {"loc 1 modifier 0 sums to 1", headerBytes({0, 48, 0, 0, 1, 0, 0}), kSceneHeaderUnknown},
        {"loc 1 mod 1 num 58 sums to 60", headerBytes({0, 48, 0, 0, 1, 58, 1}), kSceneHeaderTex},
        {"loc 1 mod 1 num 59 sums to 61", headerBytes({0, 48, 0, 0, 1, 59, 1}), kSceneHeaderUnknown},
        {"size 0", headerBytes({}), kSceneHeaderUnknown},
    };
    for (const HeaderCase& c : cases) EXPECT_EQ(SceneMap::classifyHeader(c.bytes.data()), c.kind) << c.what;
    EXPECT_TRUE(logHas("****** E R R O R ******\nCouldn't determine Header type:"));
    EXPECT_TRUE(logHas("\t(data[k]): [ 0000ffff ]"));
}

TEST(SceneRecords, IsSceneNeedsEveryMarker) {
    qv3_scene_main_header good{};
    const std::vector<uint8_t> bytes = qv3SceneBytes(qv3test::quadScene(1));
    std::memcpy(&good, bytes.data(), sizeof good);
    EXPECT_TRUE(SceneMap::isScene(good));
    struct Change {
        const char* what;
        void (*apply)(qv3_scene_main_header&);
    };
    const Change changes[] = {
        {"marker", [](qv3_scene_main_header& h) { h.mainHeaderSegMarker = 0; }},
        {"size", [](qv3_scene_main_header& h) { h.mainHeaderSize = 81; }},
        {"alt offset", [](qv3_scene_main_header& h) { h.altTexSegOffset += 1; }},
        {"float count", [](qv3_scene_main_header& h) { h.defaultTransform.floatCount = 16; }},
        {"secondary size", [](qv3_scene_main_header& h) { h.defaultTransform.secondaryHeaderSize = 0; }},
        {"section id", [](qv3_scene_main_header& h) { h.defaultTransform.transSectID = 2; }},
    };
    for (const Change& c : changes) {
        qv3_scene_main_header h = good;
        c.apply(h);
        EXPECT_FALSE(SceneMap::isScene(h)) << c.what;
    }
}

TEST(SceneRecords, ParityRuleOfTransformedPrimitives) {
    struct Row {
        int32_t n;
        bool var, stat, drawn;
    };
    const Row rows[] = {
        {0, true, true, true},    {0, false, false, true},  {2, true, true, false},  {3, true, true, false},
        {2, true, false, true},   {3, true, false, false},  {2, false, true, false}, {3, false, true, true},
        {2, false, false, false}, {3, false, false, false}, {-2, true, false, true}, {-3, false, true, false},
        {-3, true, false, false},
    };
    for (const Row& r : rows) EXPECT_EQ(sceneTransformDrawn(r.n, r.var, r.stat), r.drawn) << r.n << r.var << r.stat;
}
