// Scenes drawn through SceneMap::render under the frame loop's scale, read back with glReadPixels:
// texture decoding and search, the alpha test of 16-bit texels, the checkerboard and the parity
// rule of transformed primitives.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/QV3_Textures/TextureBatch.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "tests/qv3_scene/SceneFixture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"

namespace {

constexpr int kSide = 64;
using Rgb = std::array<int, 3>;

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        glViewport(0, 0, kSide, kSide);
        drawStaticPrims = drawVarPrims = 1;
    }
    void TearDown() override {
        for (int32_t i = static_cast<int32_t>(g_texMgr.textures.size()) - 1; i >= 0; --i) g_texMgr.DeleteTextureAt(i);
        drawStaticPrims = drawVarPrims = 1;
    }

    // Loads scene number of the archive and draws it as the frame loop does.
    void draw(const QV3ArcWriter& arc, int32_t number) {
        ASSERT_TRUE(writeFileBytes("bgtest.arc", arc.bytes()));
        SceneMap map;
        ASSERT_EQ(map.loadArcScene("bgtest.arc", number), 1) << qv3test::errorLog();
        frame(map);
    }
    void frame(const SceneMap& map) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glScalef(0.1f, -0.1f, -0.1f);
        map.render();
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    Rgb pixel(int x, int y) {
        uint8_t p[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl{kSide, kSide};
};

const Rgb kBackground = {0, 0, 255};

// A quad under transform number n, textured by the selector.
QV3ScenePrim transformedQuad(int32_t n, QV3SceneTexSelect tex, float x0, float x1) {
    QV3ScenePrim p;
    p.tex = tex;
    p.transformNum = n;
    p.verts = qv3SceneQuad(x0, -20, x1, 20, 0);
    return p;
}

// One scene whose single quad covers the view, with the given local textures and selector.
QV3ArcWriter oneQuadArchive(std::vector<QV3TexImage> textures, QV3SceneTexSelect select,
                            std::optional<int32_t> renderFlag2 = std::nullopt) {
    QV3Scene scene;
    scene.localTextures = std::move(textures);
    QV3ScenePrim p;
    p.tex = select;
    p.renderFlag2 = renderFlag2;
    p.verts = qv3SceneQuad(-20, -20, 20, 20, 0);
    scene.prims = {p};
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(scene), qv3test::kSceneItemSize);
    return arc;
}

} // namespace

TEST_F(SceneRender, UniformThirtyTwoBitTextureShowsItsColour) {
    draw(oneQuadArchive({qv3UniformTexture32(8, 8, 10, 200, 30, 255)}, {}), 0);
    EXPECT_EQ(pixel(32, 32), (Rgb{30, 200, 10}));
    EXPECT_EQ(pixel(2, 61), (Rgb{30, 200, 10}));
    ASSERT_EQ(g_texMgr.textures.size(), 1u);
    EXPECT_EQ(g_texMgr.textures[0].name, "32_3_0");
}

TEST_F(SceneRender, SixteenBitTexelWithoutAlphaBitIsDiscardedByTheAlphaTest) {
    draw(oneQuadArchive({qv3UniformTexture16(4, 4, qv3Pixel16(255, 0, 0, false))}, {}, 0x30000), 0);
    EXPECT_EQ(pixel(32, 32), kBackground);
    TearDown();
    draw(oneQuadArchive({qv3UniformTexture16(4, 4, qv3Pixel16(255, 0, 0, true))}, {}, 0x30000), 0);
    EXPECT_EQ(pixel(32, 32), (Rgb{248, 0, 0}));
}

TEST_F(SceneRender, NoStoredPixelsGiveTheRedAndBlackCheckerboard) {
    QV3SceneTexSelect none;
    none.texRenderModifier = 0;
    draw(oneQuadArchive({qv3UniformTexture32(64, 64, 0, 255, 0, 255)}, none), 0);
    const Rgb a = pixel(16, 16), b = pixel(48, 16), c = pixel(16, 48), d = pixel(48, 48);
    EXPECT_EQ(a, d);
    EXPECT_EQ(b, c);
    EXPECT_NE(a, b);
    for (const Rgb& p : {a, b}) EXPECT_TRUE(p == (Rgb{255, 0, 0}) || p == (Rgb{0, 0, 0}));
}

TEST_F(SceneRender, SwitchStatesShowTheTransformsTheParityRuleSelects) {
    QV3Scene scene;
    scene.localTextures = {qv3UniformTexture32(2, 2, 0, 255, 0, 255), qv3UniformTexture32(2, 2, 0, 0, 255, 255)};
    // Both quads cover the left half; transform 3 moves its quad to the right half.
    scene.transforms = {qv3SceneTranslation(2, 0, 0, 0), qv3SceneTranslation(3, 10, 0, 0)};
    for (int32_t n : {2, 3}) scene.prims.push_back(transformedQuad(n, QV3SceneTexSelect{3, n - 2, 1}, -10, 0));
    ASSERT_TRUE(qv3test::writeOneSceneArchive("bgtest.arc", scene));
    SceneMap map;
    ASSERT_EQ(map.loadArcScene("bgtest.arc", 0), 1);
    struct State {
        uint8_t var, stat;
        Rgb left, right;
    };
    const Rgb green = {0, 255, 0}, red = {255, 0, 0};
    for (const State& s : {State{1, 1, kBackground, kBackground}, State{1, 0, green, kBackground},
                           State{0, 1, kBackground, red}, State{0, 0, kBackground, kBackground}}) {
        drawVarPrims = s.var;
        drawStaticPrims = s.stat;
        frame(map);
        EXPECT_EQ(pixel(16, 32), s.left) << int(s.var) << int(s.stat);
        EXPECT_EQ(pixel(48, 32), s.right) << int(s.var) << int(s.stat);
    }
}

TEST_F(SceneRender, TextureOnlyItemsAreSearchedNearestFirstAndSubstitutedWhenMissing) {
    const QV3TexImage red = qv3UniformTexture32(2, 2, 0, 0, 255, 255), green = qv3UniformTexture32(2, 2, 0, 255, 0, 255),
                      white = qv3UniformTexture32(2, 2, 255, 255, 255, 255),
                      grey = qv3UniformTexture32(2, 2, 80, 80, 80, 255);
    struct Case {
        QV3SceneTexSelect select;
        Rgb colour;
        const char* line;
    };
    const Case cases[] = {
        {{1, 1, 1}, {0, 255, 0}, "fits the correct size for just textures"},   // the nearer item
        {{1, -1, 1}, {80, 80, 80}, "Assuming it is last texture"},
        {{2, 0, 1}, {255, 255, 255}, "NOTE: Index 3"},   // the one-texture item
        // No item holds 9 textures: texture 9 + base 5 of the scene's own batch, its first.
        {{1, 9, 1}, {255, 0, 0}, "Substituting texture number 14 (9)"},
    };
    for (const Case& c : cases) {
        QV3Scene scene;
        scene.localTexBase = 5;
        scene.localTextures = {red};
        QV3ScenePrim p;
        p.tex = c.select;
        p.verts = qv3SceneQuad(-20, -20, 20, 20, 0);
        scene.prims = {p};
        QV3ArcWriter arc;
        arc.addItem(qv3TexBatchBytes({white, white, white}), 0x200000);   // farther from the scene
        arc.addItem(qv3SceneBytes(scene), qv3test::kSceneItemSize);
        arc.addItem(qv3TexBatchBytes({red, green, grey}));                // right behind it
        arc.addItem(qv3TexBatchBytes({white}));
        draw(arc, 1);
        EXPECT_EQ(pixel(32, 32), c.colour) << c.line;
        EXPECT_TRUE(qv3test::logHas(c.line)) << c.line;
        TearDown();
    }
}

TEST_F(SceneRender, EquallyNearTextureItemsKeepTheLowerRecord) {
    // The item before the scene is as large as the scene, so both items lie as far from it.
    constexpr int64_t kSize = qv3test::kSceneItemSize;
    QV3Scene scene;
    QV3ScenePrim p;
    p.tex = QV3SceneTexSelect{1, 1, 1};
    p.verts = qv3SceneQuad(-20, -20, 20, 20, 0);
    scene.prims = {p};
    const QV3TexImage red = qv3UniformTexture32(2, 2, 0, 0, 255, 255), green = qv3UniformTexture32(2, 2, 0, 255, 0, 255);
    QV3ArcWriter arc;
    arc.addItem(qv3TexBatchBytes({green, red}), kSize);
    arc.addItem(qv3SceneBytes(scene), kSize);
    arc.addItem(qv3TexBatchBytes({red, green}));
    ASSERT_EQ(arc.itemOffset(1) - arc.itemOffset(0), arc.itemOffset(2) - arc.itemOffset(1));
    draw(arc, 1);
    EXPECT_EQ(pixel(32, 32), (Rgb{255, 0, 0}));
    EXPECT_TRUE(qv3test::logHas("NOTE: Index 2"));
}

using qv3test::occurrences;

TEST_F(SceneRender, AMissingTransformIsReportedOncePerPrimitiveAndLoad) {
    QV3Scene scene;
    scene.localTextures = {qv3UniformTexture32(2, 2, 0, 255, 0, 255)};
    scene.transforms = {qv3SceneTranslation(2, 0, 0, 0)};
    for (int32_t n : {4, 6, 2}) scene.prims.push_back(transformedQuad(n, {}, -20, 20));   // 4 and 6 name none
    ASSERT_TRUE(qv3test::writeOneSceneArchive("bgtest.arc", scene));
    drawVarPrims = 1;
    drawStaticPrims = 0;
    SceneMap map;
    for (int load = 1; load <= 2; ++load) {
        ASSERT_EQ(map.loadArcScene("bgtest.arc", 0), 1);
        for (int f = 0; f < 3; ++f) frame(map);
        // Drawn all the same, under the base matrix.
        EXPECT_EQ(pixel(32, 32), (Rgb{0, 255, 0}));
        const std::string log = qv3test::errorLog();
        EXPECT_EQ(occurrences(log, "RENDER ERROR: Couldn't find scene transform"), static_cast<size_t>(2 * load)) << log;
        EXPECT_EQ(occurrences(log, "RENDER ERROR: Couldn't find scene transform for primitive 1 with transform num 6"),
                  static_cast<size_t>(load));
    }
    // What the draw checks runs without GL: the switches, then the transform each is drawn under.
    std::vector<std::pair<int32_t, bool>> drawn;
    map.forEachDrawn([&](const scenePrimitive& p, const float* transform) {
        drawn.emplace_back(p.transformNum, transform != nullptr);
        EXPECT_EQ(p.drawnVertices(), 4u);
    });
    EXPECT_EQ(drawn, (std::vector<std::pair<int32_t, bool>>{{4, false}, {6, false}, {2, true}}));
    drawStaticPrims = 1;
    drawn.clear();
    map.forEachDrawn([&](const scenePrimitive& p, const float*) { drawn.emplace_back(p.transformNum, false); });
    EXPECT_TRUE(drawn.empty());
}

TEST_F(SceneRender, ARefusedUploadIsLoggedWithItsCodeAndLeavesNoTexture) {
    qv3_tex_sub_header sub{};
    sub.width = 65535;   // beyond any driver's largest side
    sub.height = 1;
    std::vector<uint8_t> bgra(static_cast<size_t>(sub.width) * 4, 7);
    EXPECT_EQ(uploadTexture(bgra.data(), sub, {}), 0u);
    EXPECT_TRUE(qv3test::logHas("SceneMap::loadTex:ERROR: The 65535 x 1 texture was not uploaded (GL error 0x0501)"))
        << qv3test::errorLog();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneRender, AnErrorPendingBeforeAnUploadIsNotDrainedUnseen) {
    glEnable(0x7FFF);   // not a capability: GL_INVALID_ENUM, left pending by someone else
    qv3_tex_sub_header sub{};
    sub.width = sub.height = 2;
    std::vector<uint8_t> bgra(16, 9);
    const GLuint id = uploadTexture(bgra.data(), sub, {});
    // Read right after the upload, the code is logged rather than swallowed; the texture is
    // given up as not known to be whole.
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(qv3test::logHas("(GL error 0x0500)")) << qv3test::errorLog();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneRender, DecodedTexturesOfALoadAreBoundedByTheArchiveAndAnAllowance) {
    // 24 selectors of new names and no stored pixels, each a 1024 x 1024 placeholder (4 MiB
    // decoded): the allowance takes 8 of them.
    QV3Scene scene;
    QV3TexImage big;
    big.width = big.height = 1024;
    scene.localTextures = {big};
    scene.localTexBase = 50;
    for (int i = 0; i < 24; ++i) {
        QV3ScenePrim p;
        p.tex = QV3SceneTexSelect{3, 50 - i, 0};   // below the base: texture 0 each time
        p.verts = qv3SceneQuad(-20, -20, 20, 20, 0);
        scene.prims.push_back(p);
    }
    ASSERT_TRUE(qv3test::writeOneSceneArchive("bgtest.arc", scene));
    SceneMap map;
    ASSERT_EQ(map.loadArcScene("bgtest.arc", 0), 1);
    const int64_t bound = 2 * static_cast<int64_t>(qvtest::readFile("bgtest.arc").size()) + (int64_t{32} << 20);
    EXPECT_EQ(static_cast<int64_t>(g_texMgr.textures.size()), bound / (int64_t{4} << 20));
    EXPECT_EQ(map.numPrims, 24);
    EXPECT_EQ(occurrences(qv3test::errorLog(), "The decoded textures of this load would pass "), 1u);
    EXPECT_TRUE(qv3test::logHas("SceneMap::loadTex:ERROR: The decoded textures of this load would pass " +
                                std::to_string(bound) + " bytes - no further texture is decoded"));
}

TEST_F(SceneRender, DebugTracesOfALoadAndAFrame) {
    QV3Scene scene;
    scene.localTextures = {qv3UniformTexture16(2, 2, qv3Pixel16(0, 0, 255, true))};
    scene.transforms = {qv3SceneTranslation(3, 0, 0, 0)};
    scene.transSet = true;
    QV3ScenePrim p;
    p.tex = QV3SceneTexSelect{};
    p.renderFlag2 = 0x20000;
    p.shaderNum = 1;
    p.verts = qv3SceneQuad(-20, -20, 20, 20, 0);
    scene.prims = {p, p};
    ASSERT_TRUE(qv3test::writeOneSceneArchive("bgtest.arc", scene));
    o_debug = 1;
    {
        SceneMap map;
        ASSERT_EQ(map.loadArcScene("bgtest.arc", 0), 1);
        frame(map);
        EXPECT_EQ(pixel(32, 32), (Rgb{0, 0, 248}));
    }
    o_debug = 0;
    const std::string log = qv3test::errorLog();
    for (const char* line :
         {"loadScene - Start Offset is 32", "S C E N E   T R A N S F O R M   H E A D E R (size: 224)",
          "T R A N S   S E T   H E A D E R (size: 256)", "*******************\nPrimitive: 1\tOffset: ",
          "]==---==[ T E X   H E A D E R (size: 48)]==---==[", "R E N D E R   H E A D E R (size: 48)",
          "S H A D E R   H E A D E R (size: 48)", "P R I M I T I V E   H E A D E R (size: 64)",
          "T E X T U R E   B A T C H   H E A D E R (size: 32)", "T E X T U R E   S U B   H E A D E R (size: 96)",
          "sceneMap::loadTex - Converting texture w/ 16 bpp", "loadScene - CurTexID is ",
          "--------------------------\nnextSceneOffset: ", "loadScene - Done load, copying data",
          "loadScene - Finished", "~SceneMap - Start", "~SceneMap - verts [1]", "~SceneMap - Finish"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The second primitive's texture is found by name: one CurTexID line per decoded texture.
    EXPECT_EQ(occurrences(log, "loadScene - CurTexID is "), 1u);
}
