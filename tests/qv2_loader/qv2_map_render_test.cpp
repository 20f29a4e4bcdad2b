// Drawing maps through RenderMap on a real GL context: the texture's colour where a quad lies,
// untextured draws for unindexed materials, ranges skipped without losing their indices, the
// group switches, and every sample level drawn without a GL error.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>

#include <array>
#include <filesystem>

#include "QV_initial_loader/QV2_Loader/QV2PrimitiveKind.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/qv2_loader/QV2Fixtures.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"

bool writeQV2Samples(const std::string& editionDir);

using namespace qv2test;

namespace {

const uint8_t kRed[4] = {255, 0, 0, 255};
const uint8_t kGreen[4] = {0, 255, 0, 255};

// A quad over one quarter of the view: column, row 0 or 1 (row 0 at the top).
void addQuarter(QV2VertexGroup& group, std::vector<uint16_t>& indices, int column, int row) {
    const float x0 = column == 0 ? -1.0f : 0.0f, y0 = row == 0 ? 0.0f : -1.0f;
    const uint16_t first = static_cast<uint16_t>(group.verts.size());
    group.verts.push_back({x0, y0, 0, 0, 0});
    group.verts.push_back({x0 + 1, y0, 0, 1, 0});
    group.verts.push_back({x0 + 1, y0 + 1, 0, 1, 1});
    group.verts.push_back({x0, y0 + 1, 0, 0, 1});
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(first + i));
}

QV2StaticPrim quarters(const std::vector<std::pair<int, int>>& places, const std::vector<int32_t>& materials) {
    QV2StaticPrim prim;
    QV2VertexGroup group;
    for (const auto& [c, r] : places) addQuarter(group, prim.indices, c, r);
    prim.groups.push_back(group);
    for (int32_t m : materials) prim.ranges.push_back({m, 0, 3, 2});
    return prim;
}

class Qv2MapRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawVarPrims = 1;
        drawStaticPrims = 1;
    }
    void TearDown() override {
        g_qv2TexIndex.ReleaseAllTex();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Writes the map into its own directory, indexes it and loads it.
    void loadMap(const QV2Map& map) {
        writeBytes("level/one.map", qv2MapBytes(map));
        g_qv2TexIndex.BuildTexList("level/");
        ASSERT_GT(loader.LoadMap("level/one.map"), 0);
    }
    void draw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(0, 0, 1);
        loader.RenderMap();
    }
    static std::array<uint8_t, 3> pixel(int column, int row) {
        uint8_t p[4] = {};
        glReadPixels(column == 0 ? 16 : 48, row == 0 ? 48 : 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl{64, 64};
    QV2_MapLoader loader;
};

using RGB = std::array<uint8_t, 3>;
const RGB kBlack{0, 0, 0}, kR{255, 0, 0}, kG{0, 255, 0}, kB{0, 0, 255};

} // namespace

TEST_F(Qv2MapRender, RangesDrawTheirTexturesAndSkipWithoutLosingTheirIndices) {
    QV2Map map;
    map.textures = {solidBatch(41, 1, kRed), solidBatch(42, 1, kGreen)};
    map.materialIds = {0, 41, 42, 999};
    QV2Block block;
    // Material 0 draws nothing, 999 is not indexed (untextured, the current colour), 7 lies
    // outside the table; each still moves the next range's indices on.
    block.multiPrims.push_back(quarters({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 3, 7}));
    QV2VarPrim strip;
    QV2VertexGroup g;
    g.stride = 36;
    g.verts = {{-0.6f, 0.4f, 0, 0, 0}, {-0.4f, 0.4f, 0, 1, 0}, {-0.6f, 0.6f, 0, 0, 1}, {-0.4f, 0.6f, 0, 1, 1}};
    strip.groups.push_back(g);
    strip.indices = {0, 1, 2, 3};
    QV2VarRange r;
    r.texNum = 2;
    r.tris.push_back({4, 0, 1});
    strip.ranges.push_back(r);
    block.mainPrims.push_back(strip);
    map.blocks.push_back(block);
    loadMap(map);
    draw();
    EXPECT_EQ(pixel(0, 0), kG);    // only the variable strip lies there
    uint8_t beside[4];
    glReadPixels(4, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, beside);
    EXPECT_EQ((RGB{beside[0], beside[1], beside[2]}), kBlack);
    EXPECT_EQ(pixel(1, 0), kR);
    EXPECT_EQ(pixel(0, 1), kB);
    EXPECT_EQ(pixel(1, 1), kBlack);
    EXPECT_EQ(g_qv2TexIndex.CountTexInMem(false), 2);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(loader.m_bFirstRender);
    EXPECT_NE(logText("Error.txt").find("BAD TEX: Range: 1 of 4"), std::string::npos);
    EXPECT_NE(logText("Error.txt").find("Material 7 of range 4 lies outside the material table of 4"), std::string::npos);
}

TEST_F(Qv2MapRender, GroupSwitchesHideWhatTheyShould) {
    QV2Map map;
    map.textures = {solidBatch(41, 1, kRed)};
    map.materialIds = {0, 41};
    const std::pair<int32_t, std::pair<int, int>> placed[] = {{0x301, {0, 0}}, {0x302, {1, 0}}, {0x203, {0, 1}}, {0, {1, 1}}};
    for (const auto& [group, place] : placed) {
        QV2Block block;
        block.group = group;
        block.multiPrims.push_back(quarters({place}, {1}));
        map.blocks.push_back(block);
    }
    loadMap(map);
    ASSERT_TRUE(loader.m_bHasGroups);
    struct Case {
        uint8_t var, fixed;
        bool shown301, shown302, shown203;
    };
    for (const Case& c : {Case{1, 1, false, true, true}, Case{0, 1, true, false, true}, Case{1, 0, false, true, false},
                          Case{0, 0, true, false, false}}) {
        drawVarPrims = c.var;
        drawStaticPrims = c.fixed;
        draw();
        const std::string when = "var " + std::to_string(c.var) + " static " + std::to_string(c.fixed);
        EXPECT_EQ(pixel(0, 0), c.shown301 ? kR : kBlack) << when;
        EXPECT_EQ(pixel(1, 0), c.shown302 ? kR : kBlack) << when;
        EXPECT_EQ(pixel(0, 1), c.shown203 ? kR : kBlack) << when;
        EXPECT_EQ(pixel(1, 1), kR) << when;
    }
}

TEST_F(Qv2MapRender, EverySampleLevelDrawsWithoutAGlError) {
    ASSERT_TRUE(writeQV2Samples("samples/"));
    for (const char* dir : {"samples/base/", "samples/yard/", "samples/dock/"}) {
        g_qv2TexIndex.ReleaseAllTex();
        g_qv2TexIndex.BuildTexList(dir);
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            QV2_MapLoader level;
            ASSERT_GT(level.LoadMap(entry.path().c_str()), 0) << entry.path();
            for (uint8_t var : {0, 1}) {
                drawVarPrims = var;
                level.RenderMap();
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << entry.path();
            }
        }
        EXPECT_GT(g_qv2TexIndex.CountTexInMem(false), 0) << dir;
    }
    EXPECT_EQ(logText("Error.txt").find("openGL ERROR"), std::string::npos);
    EXPECT_EQ(logText("Error.txt").find("reaches outside"), std::string::npos);
}

TEST_F(Qv2MapRender, TracesAreWrittenInTheFirstFrameOnly) {
    QV2Map map;
    map.textures = {solidBatch(41, 1, kRed)};
    map.materialIds = {0, 41};
    map.blocks.push_back({});
    map.blocks[0].multiPrims.push_back(quarters({{0, 0}}, {1}));
    loadMap(map);
    o_debug = true;
    draw();
    const int afterFirst = occurrences(logText("Error.txt"), "RENDER START");
    draw();
    draw();
    o_debug = false;
    EXPECT_EQ(afterFirst, 1);
    EXPECT_EQ(occurrences(logText("Error.txt"), "RENDER START"), 1);
    EXPECT_EQ(pixel(0, 0), kR);
}

namespace {

// A quad over one quarter as a four-index strip.
void addQuarterStrip(QV2VertexGroup& group, std::vector<uint16_t>& indices, int column, int row) {
    std::vector<uint16_t> list;
    addQuarter(group, list, column, row);
    const uint16_t first = list[0];
    for (uint16_t i : {0, 1, 3, 2}) indices.push_back(static_cast<uint16_t>(first + i));
}

// A variable primitive of one tri range over a quarter, on material 1.
QV2VarPrim quarterTriRange(int column, int row, int32_t stride, uint8_t blended, uint8_t primType) {
    QV2VarPrim prim;
    QV2VertexGroup g;
    g.stride = stride;
    addQuarter(g, prim.indices, column, row);
    prim.groups.push_back(g);
    QV2VarRange range;
    range.texNum = 1;
    range.tris.push_back({6, blended, primType});
    prim.ranges.push_back(range);
    return prim;
}

QV2Map oneTexture(const uint8_t colour[4]) {
    QV2Map map;
    map.textures = {solidBatch(41, 1, colour)};
    map.materialIds = {0, 41};
    map.blocks.push_back({});
    return map;
}

} // namespace

TEST_F(Qv2MapRender, StaticStripsAndVariableListsMoveTheRunningIndexOn) {
    // Static: a strip with no texture, then two strips that must use the next eight indices.
    QV2Map map = oneTexture(kRed);
    QV2StaticPrim strips;
    QV2VertexGroup group;
    addQuarterStrip(group, strips.indices, 0, 0);
    addQuarterStrip(group, strips.indices, 1, 0);
    addQuarterStrip(group, strips.indices, 0, 1);
    strips.groups.push_back(group);
    strips.ranges = {{0, 0, 4, 1}, {1, 0, 4, 2}};
    map.blocks[0].multiPrims.push_back(strips);
    // Variable: a list of six indices without a texture, then one of six that must follow it.
    QV2VarPrim lists;
    QV2VertexGroup listGroup;
    listGroup.stride = 24;
    addQuarter(listGroup, lists.indices, 0, 0);
    addQuarter(listGroup, lists.indices, 1, 1);
    lists.groups.push_back(listGroup);
    QV2VarRange untextured, textured;
    untextured.texNum = 0;
    untextured.tris.push_back({6, 0, 3});
    textured.texNum = 1;
    textured.tris.push_back({6, 0, 3});
    lists.ranges = {untextured, textured};
    map.blocks[0].mainPrims.push_back(lists);
    loadMap(map);
    draw();
    EXPECT_EQ(pixel(0, 0), kBlack);
    EXPECT_EQ(pixel(1, 0), kR);
    EXPECT_EQ(pixel(0, 1), kR);
    EXPECT_EQ(pixel(1, 1), kR);
}

TEST_F(Qv2MapRender, StaticRangesBlendWithTheFunctionLastSetAndFlaggedTriRangesSetIt) {
    // The colour of each quarter over a grey background, red textures (alpha 1): (1, 0, 0) + the
    // background times its own colour where (GL_SRC_ALPHA, GL_DST_COLOR) applies.
    const RGB blended{255, 64, 64};
    QV2Map map = oneTexture(kRed);
    map.blocks[0].multiPrims.push_back(quarters({{1, 0}}, {1}));
    const QV2VarPrim flagged = quarterTriRange(0, 0, 20, 1, 3);
    map.blocks[0].mainPrims.push_back(flagged);
    QV2Map plain = oneTexture(kRed);
    plain.blocks[0].multiPrims.push_back(quarters({{1, 1}}, {1}));
    QV2VarPrim unflagged = flagged;
    unflagged.ranges[0].tris[0].blended = 0;
    plain.blocks[0].mainPrims.push_back(unflagged);

    auto grey = [] {
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    auto near = [](RGB got, RGB want) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(got[i]) - int(want[i])) > 2) return false;
        return true;
    };
    writeBytes("plain/one.map", qv2MapBytes(plain));
    g_qv2TexIndex.BuildTexList("plain/");
    QV2_MapLoader opaque;
    ASSERT_GT(opaque.LoadMap("plain/one.map"), 0);
    // Until a flagged tri range has set a function, GL's own (GL_ONE, GL_ZERO) draws opaque.
    glBlendFunc(GL_ONE, GL_ZERO);
    grey();
    opaque.RenderMap();
    EXPECT_EQ(pixel(0, 0), kR);
    EXPECT_EQ(pixel(1, 1), kR);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    g_qv2TexIndex.ReleaseAllTex();

    loadMap(map);
    grey();
    loader.RenderMap();
    EXPECT_TRUE(near(pixel(0, 0), blended)) << int(pixel(0, 0)[1]);
    EXPECT_TRUE(near(pixel(1, 0), blended)) << int(pixel(1, 0)[1]);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_DST_COLOR);
    glBlendFunc(GL_ONE, GL_ZERO);
}

TEST_F(Qv2MapRender, EveryStripIsReportedAndCheckedOnItsOwn) {
    QV2Map map = oneTexture(kRed);
    QV2StaticPrim strips;
    QV2VertexGroup group;
    for (int i = 0; i < 3; ++i) addQuarterStrip(group, strips.indices, i % 2, i / 2);
    strips.groups.push_back(group);
    strips.ranges = {{0, 0, 4, 3}};
    map.blocks[0].multiPrims.push_back(strips);
    loadMap(map);
    // A GL error left by someone else is found after the strips, drawn or not.
    glEnable(0x1234);
    draw();
    draw();
    const std::string log = logText("Error.txt");
    EXPECT_EQ(occurrences(log, "BAD TEX: Range: 1 of 1   Prim: Static   Type: 4   Q2: 0   VertSet: 0 \n"), 3);
    EXPECT_EQ(occurrences(log, "'QV2_Loader'(2471) openGL ERROR::scenePrimitive::draw - After draw command  :invalid enumerant (0)"), 1);
}

TEST_F(Qv2MapRender, ADrawThatEndsEarlyWritesItsLineOnceAndAFirstDrawsLinesAreCounted) {
    QV2Map map = oneTexture(kRed);
    // A tri range of type 2 ends its primitive's draw in every frame.
    map.blocks[0].mainPrims.push_back(quarterTriRange(0, 0, 20, 0, 2));
    // Thirty untextured strips: twenty lines, then one with the count of the rest.
    QV2StaticPrim strips;
    QV2VertexGroup group;
    for (int i = 0; i < 30; ++i) addQuarterStrip(group, strips.indices, i % 2, (i / 2) % 2);
    strips.groups.push_back(group);
    strips.ranges = {{0, 0, 4, 30}};
    map.blocks[0].multiPrims.push_back(strips);
    loadMap(map);
    for (int frame = 0; frame < 4; ++frame) draw();
    const std::string log = logText("Error.txt");
    EXPECT_EQ(occurrences(log, "QV2_MapPrimitiveVar::RenderPrimitive( ) - ERROR: Unexpected prim type: 2 \n"), 1);
    EXPECT_EQ(occurrences(log, "BAD TEX: Range: 1 of 1"), kQV2FirstDrawLines);
    EXPECT_EQ(occurrences(log, "QV2_MapPrimitiveStatic::RenderPrimitive( ) - NOTE: 10 further lines of this primitive's first draw were not written\n"), 1);
}

TEST_F(Qv2MapRender, TheTraceSwitchOverALoadAndAFrame) {
    // Every record kind with its dump, both layouts, then a frame's traces.
    QV2Map map = oneTexture(kRed);
    map.blocks[0].group = 0x302;
    map.blocks[0].multiPrims.push_back(quarters({{1, 0}}, {1}));
    const QV2VarPrim var = quarterTriRange(0, 0, 36, 1, 3);
    map.blocks[0].mainPrims.push_back(var);
    map.blocks[0].subPrims.push_back(var);
    o_debug = true;
    loadMap(map);
    draw();
    o_debug = false;
    EXPECT_EQ(pixel(1, 0), kR);
    const std::string log = logText("Error.txt");
    for (const char* line :
         {"]==---=#=---==[ M A P   M A I N   F I L E   H E A D E R (size: 32)]==---=#=---==[",
          "]=---==--=[ M A P   B A S E   H E A D E R (size: 16)]=--==---=[", "]==---==[ Map  Offset  Unknown  (size: 16)]==---==[",
          "]==---==[ Map  Unknown  Data  (size: 16)]==---==[", "]==---==[ Map  Offset  Prims  (size: 20)]==---==[",
          "]=---==--=[ M A P   P R I M   B A S E   H E A D E R (size: 44)]=--==---=[",
          "]=--=--=[ M A P   P R I M   S T A T I C   R A N G E S (size: 16)]=--=--=[",
          "]==---==[ Map  Prim  Variable  Range  (size: 16)]==---==[", "]---[ Map Tristrip  Range  (size: 8)]==---==[",
          "]==---==[ Map  Vertex  Size  (size: 12)]==---==[", "]=---==--=[ M A P   T E X   B A T C H   H E A D E R (size: 32)]=--==---=[",
          "]==---==[ Map  Tex  Data  (size: 120)]==---==[", "QV2_MapLoader::LoadMap( ) -------------- End --------------",
          "RENDER START", "Here 1 - texName:              41", "RIGHT AFTER GET TEX", "RENDER COMPLETE"})
        EXPECT_TRUE(log.find(line) != std::string::npos) << line;
    EXPECT_NE(logText("Test.txt").find("CHECK: Values for variable range 1 of 1 different from norm:\n\t\tprimType: 3\n\t\tq1_mtr  : 1"),
              std::string::npos);
}

namespace {

// Red on the left half of the texture, green on the right: only u picks the colour.
QV2TexBatch halvesBatch(int32_t texSetID) {
    QV2TexBatch batch = solidBatch(texSetID, 1, kRed);
    for (int y = 0; y < batch.height; ++y)
        for (int x = batch.width / 2; x < batch.width; ++x)
            std::copy(kGreen, kGreen + 4, batch.rgba.begin() + 4 * (y * batch.width + x));
    return batch;
}

// Every vertex of the quarter at u = 0.75, the filler floats at 0.25: coordinates read from the
// wrong bytes land on the red half.
QV2VertexGroup rightHalfQuarter(std::vector<uint16_t>& indices, int column, int row, int32_t stride) {
    QV2VertexGroup group;
    group.stride = stride;
    group.filler = 0.25f;
    addQuarter(group, indices, column, row);
    for (QV2Vertex& v : group.verts) {
        v.u = 0.75f;
        v.v = 0.5f;
    }
    return group;
}

} // namespace

// Texture coordinates are a vertex's last eight bytes whatever lies between them and the
// position, in both kinds of primitive, and in a primitive whose ranges draw from four vertex
// sets of the four strides.
TEST_F(Qv2MapRender, TextureCoordinatesAreTheLastEightBytesOfEveryStride) {
    const std::pair<int32_t, std::pair<int, int>> placed[] = {{20, {0, 0}}, {24, {1, 0}}, {32, {0, 1}}, {36, {1, 1}}};
    enum Kind { kStatic, kVariable, kOneStaticOfFourSets };
    for (Kind kind : {kStatic, kVariable, kOneStaticOfFourSets}) {
        SCOPED_TRACE(kind == kStatic ? "static" : kind == kVariable ? "variable" : "four vertex sets");
        QV2Map map;
        map.textures = {halvesBatch(41)};
        map.materialIds = {0, 41};
        map.blocks.push_back({});
        QV2StaticPrim sets;
        for (const auto& [stride, place] : placed) {
            if (kind == kOneStaticOfFourSets) {
                std::vector<uint16_t> indices;
                sets.groups.push_back(rightHalfQuarter(indices, place.first, place.second, stride));
                sets.indices.insert(sets.indices.end(), indices.begin(), indices.end());
                sets.ranges.push_back({1, static_cast<int32_t>(sets.groups.size() - 1), 3, 2});
            } else if (kind == kVariable) {
                QV2VarPrim prim;
                prim.groups.push_back(rightHalfQuarter(prim.indices, place.first, place.second, stride));
                QV2VarRange range;
                range.texNum = 1;
                range.tris.push_back({6, 0, 3});
                prim.ranges.push_back(range);
                map.blocks[0].mainPrims.push_back(prim);
            } else {
                QV2StaticPrim prim;
                prim.groups.push_back(rightHalfQuarter(prim.indices, place.first, place.second, stride));
                prim.ranges.push_back({1, 0, 3, 2});
                map.blocks[0].multiPrims.push_back(prim);
            }
        }
        if (kind == kOneStaticOfFourSets) map.blocks[0].multiPrims.push_back(sets);
        g_qv2TexIndex.ReleaseAllTex();
        writeBytes("level/one.map", qv2MapBytes(map));
        g_qv2TexIndex.BuildTexList("level/");
        QV2_MapLoader level;
        ASSERT_GT(level.LoadMap("level/one.map"), 0);
        glClear(GL_COLOR_BUFFER_BIT);
        level.RenderMap();
        for (const auto& [stride, place] : placed)
            EXPECT_EQ(pixel(place.first, place.second), kG) << "stride " << stride;
    }
}
