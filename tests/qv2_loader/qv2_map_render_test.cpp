// Drawing maps through RenderMap on a real GL context: the texture's colour where a quad lies,
// untextured draws for unindexed materials, ranges skipped without losing their indices, the
// group switches, and every sample level drawn without a GL error.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>

#include <array>
#include <filesystem>

#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/qv2_loader/Qv2Fixtures.h"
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

    DriverAllocationsScope driver;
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
    const int afterFirst = countOf(logText("Error.txt"), "RENDER START");
    draw();
    draw();
    o_debug = false;
    EXPECT_EQ(afterFirst, 1);
    EXPECT_EQ(countOf(logText("Error.txt"), "RENDER START"), 1);
    EXPECT_EQ(pixel(0, 0), kR);
}
