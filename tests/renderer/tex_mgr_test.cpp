// The texture manager on a real GL context: keys, loading on a miss, order-keeping removal,
// residency reports and release.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <optional>
#include <string>

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"
#include "tests/tga/TgaFixture.h"

namespace {
int deletes = 0;
int deletesWithoutContext = 0;
} // namespace

// Every glDeleteTextures of this program passes here, so a call made without a current context
// (which the driver ignores) is seen.
extern "C" void glDeleteTextures(GLsizei n, const GLuint* textures) {
    using Delete = void (*)(GLsizei, const GLuint*);
    static const auto real = reinterpret_cast<Delete>(dlsym(RTLD_NEXT, "glDeleteTextures"));
    ++deletes;
    if (glXGetCurrentContext() == nullptr) ++deletesWithoutContext;
    real(n, textures);
}

namespace {

class TexMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl->ok());
        std::filesystem::create_directories("maps/tex");
        writeTga("maps/tex/wall.tga", 24);
        writeTga("wall.tga", 32);
    }
    void TearDown() override {
        if (gl) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    }

    static void writeTga(const char* path, int depth) {
        tgatest::FileHeader h;
        h.pixelDepth = static_cast<uint8_t>(depth);
        qvtest::writeFile(path, tgatest::tgaFile(h, std::string(depth / 8, '\x11')));
    }

    static GLuint newTexture() {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);  // a name becomes a texture once bound
        return t;
    }

    // A render target without a pbuffer, as a plain texture target is.
    static void addTarget(TexMgr& m, const char* name, GLuint texture) {
        RenderTarget rt;
        rt.name = name;
        rt.texture = texture;
        m.renderTargets.push_back(rt);
    }

    std::string names() const {
        std::string s;
        for (const TexRecord& r : mgr.textures) s += r.name + ";";
        return s;
    }

    qvtest::ScopedTempCwd cwd;
    std::optional<qvtest::GlTestContext> gl{std::in_place};
    TexMgr mgr;
};

} // namespace

TEST_F(TexMgrTest, GetTextureKeysOnTheLastSlashAndLoadsOnAMiss) {
    const GLuint first = mgr.GetTexture("maps/tex/wall.tga");
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(glIsTexture(first));
    // Same key "/wall.tga": found, nothing loaded (that path does not exist).
    EXPECT_EQ(mgr.GetTexture("x/y/wall.tga"), first);
    // Key "wall.tga": a second record, loaded from the 32-bit file.
    const GLuint second = mgr.GetTexture("wall.tga");
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    ASSERT_EQ(mgr.textures.size(), 2u);
    EXPECT_EQ(mgr.textures[0].name, "/wall.tga");
    EXPECT_EQ(mgr.textures[0].flags, 32u | kTexFlag2D);
    EXPECT_EQ(mgr.textures[1].name, "wall.tga");
    EXPECT_EQ(mgr.textures[1].flags, 64u | kTexFlag2D);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "TexMgr::GetTexture - what the hell did it load?\n"
                                             "TexMgr::GetTexture - what the hell did it load?\n");
    // A backslash does not separate.
    EXPECT_EQ(mgr.GetTexture("maps\\tex/wall.tga"), first);
}

TEST_F(TexMgrTest, MissingFileAddsNothingAndLogsNothing) {
    EXPECT_EQ(mgr.GetTexture("maps/none.tga"), 0u);
    EXPECT_EQ(mgr.GetTexture("12_3"), 0u);
    EXPECT_TRUE(mgr.textures.empty());
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
}

TEST_F(TexMgrTest, KeysOfATrailingSlashAndOfTheEmptyPath) {
    mgr.AddTexture("/", 7, 0);
    mgr.AddTexture("", 8, 0);
    EXPECT_EQ(mgr.GetTexture("some/dir/"), 7u);
    EXPECT_EQ(mgr.GetTexture(""), 8u);
}

TEST_F(TexMgrTest, AddTextureKeepsDuplicatesAndDefaultsTheFlags) {
    mgr.AddTexture("12_3", 5, 0);
    mgr.AddTexture("12_3", 6, 0x20);
    ASSERT_EQ(mgr.textures.size(), 2u);
    EXPECT_EQ(mgr.textures[0].flags, kTexFlagsDefault);
    EXPECT_EQ(mgr.textures[1].flags, 0x20u);
    EXPECT_EQ(mgr.GetTexture("12_3"), 5u);
    EXPECT_STREQ(mgr.GetTextureName(6), "12_3");
    EXPECT_STREQ(mgr.GetTextureName(99), "NAME NOT FOUND");
    EXPECT_EQ(mgr.DeleteTexture("12_3"), 1);
    ASSERT_EQ(mgr.textures.size(), 1u);
    EXPECT_EQ(mgr.textures[0].id, 6u);
    mgr.textures.clear();  // the ids are not GL textures
}

TEST_F(TexMgrTest, DeletionKeepsTheOrderOfTheOthers) {
    const GLuint a = newTexture(), b = newTexture(), c = newTexture();
    mgr.AddTexture("a", a, 0);
    mgr.AddTexture("b", b, 0);
    mgr.AddTexture("c", c, 0);
    EXPECT_EQ(mgr.DeleteTexture("B"), 0);  // case-sensitive
    EXPECT_EQ(mgr.DeleteTexture(nullptr), 0);
    EXPECT_EQ(mgr.DeleteTexture("b"), 1);
    EXPECT_FALSE(glIsTexture(b));
    EXPECT_EQ(names(), "a;c;");
    EXPECT_EQ(mgr.GetTexture("a"), a);
    EXPECT_EQ(mgr.GetTexture("c"), c);
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
}

TEST_F(TexMgrTest, DeleteTextureAtTracesAndIgnoresAnIndexOutsideTheList) {
    const GLuint a = newTexture(), b = newTexture();
    mgr.AddTexture("a", a, 0);
    mgr.AddTexture("b", b, 0);
    EXPECT_EQ(mgr.DeleteTextureAt(2), 0);
    EXPECT_EQ(mgr.DeleteTextureAt(-1), 0);
    EXPECT_EQ(names(), "a;b;");
    EXPECT_EQ(mgr.DeleteTextureAt(0), 1);
    EXPECT_FALSE(glIsTexture(a));
    EXPECT_EQ(names(), "b;");
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "TexMgr::DeleteTextureAt(2) - ERROR: index out of range, 2 textures\n"
              "TexMgr::DeleteTextureAt(-1) - ERROR: index out of range, 2 textures\n"
              "\tTEST: Renderer(183): Size of textures before erase(1):2\n\n"
              "CHECK - Index = 0\nHere?\nHere?\nHere?\n");
}

TEST_F(TexMgrTest, DeleteTextureTakesTheTextureBeforeARenderTargetOfTheSameName) {
    const GLuint tex = newTexture(), target = newTexture();
    mgr.AddTexture("shadow", tex, 0);
    addTarget(mgr, "shadow", target);
    EXPECT_EQ(mgr.DeleteTexture("shadow"), 1);
    EXPECT_TRUE(mgr.textures.empty());
    EXPECT_EQ(mgr.renderTargets.size(), 1u);
    EXPECT_EQ(mgr.DeleteTexture("shadow"), 1);
    EXPECT_TRUE(mgr.renderTargets.empty());
    EXPECT_FALSE(glIsTexture(target));
}

TEST_F(TexMgrTest, DeleteTextureByIdSearchesBothLists) {
    const GLuint tex = newTexture(), target = newTexture();
    mgr.AddTexture("t", tex, 0);
    addTarget(mgr, "r", target);
    EXPECT_EQ(mgr.DeleteTextureById(target + 100), 0);
    EXPECT_EQ(mgr.DeleteTextureById(target), 1);
    EXPECT_EQ(mgr.DeleteTextureById(tex), 1);
    EXPECT_TRUE(mgr.textures.empty());
    EXPECT_TRUE(mgr.renderTargets.empty());
    EXPECT_EQ(qvtest::readFile("Test.txt"),
              "\tTEST: Renderer(163): Size of renderTargets before erase(1):1\n\n"
              "\tTEST: Renderer(170): Size of renderTargets AFTER erase(1):0\n\n"
              "\tTEST: Renderer(145): Size of textures before erase(1):1\n\n");
}

TEST_F(TexMgrTest, CheckResidentReportsOnlyWhenTheQueryFails) {
    const GLuint a = newTexture(), b = newTexture();
    mgr.AddTexture("a", a, 0);
    mgr.AddTexture("b", b, 0);
    mgr.checkResident();
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
    // A texture deleted behind the manager's back, and a record of name 0, are reported as not
    // resident without leaving an error for the next check to end the program with.
    glDeleteTextures(1, &b);
    mgr.AddTexture("none", 0, 0);
    mgr.checkResident();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::string log = qvtest::readFile("Error.txt");
    EXPECT_EQ(log.rfind("------------------------------------\nERROR: Could not get information on "
                        "resident textures\n---------------------------------\n", 0), 0u);
    EXPECT_NE(log.find("TexMgr::checkResident - Texture ID is no longer resident (b - ID: " +
                       std::to_string(b) + " )\n"), std::string::npos);
    EXPECT_NE(log.find("(none - ID: 0 )"), std::string::npos);
    EXPECT_EQ(log.find("(a - ID:"), std::string::npos);
}

TEST_F(TexMgrTest, CheckResidentLeavesAnErrorOfEarlierCallsForTheNextCheck) {
    mgr.AddTexture("a", newTexture(), 0);
    glEnable(0xFFFF);   // someone else's fault, before the query
    mgr.checkResident();
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
}

TEST_F(TexMgrTest, ReleaseAllDeletesEveryTextureAndEmptiesBothLists) {
    const GLuint a = newTexture(), target = newTexture();
    mgr.AddTexture("a", a, 0);
    addTarget(mgr, "", target);
    mgr.ReleaseAll();
    EXPECT_FALSE(glIsTexture(a));
    EXPECT_FALSE(glIsTexture(target));
    EXPECT_TRUE(mgr.textures.empty());
    EXPECT_TRUE(mgr.renderTargets.empty());
}

TEST_F(TexMgrTest, DestructionAfterTheContextIsGoneIsHarmless) {
    auto late = std::make_unique<TexMgr>();
    late->AddTexture("a", newTexture(), 0);
    addTarget(*late, "", newTexture());
    // The manager's deletes pass through the counting wrapper.
    mgr.AddTexture("b", newTexture(), 0);
    const int before = deletes;
    mgr.ReleaseAll();
    ASSERT_GT(deletes, before);
    gl.reset();
    late.reset();
    EXPECT_EQ(deletesWithoutContext, 0);
}

TEST_F(TexMgrTest, BindTextureChoosesTheTargetByTheFlags) {
    const GLuint flat = newTexture();
    GLuint cube = 0;
    glGenTextures(1, &cube);
    mgr.AddTexture("flat", flat, 0);
    mgr.AddTexture("cube", cube, 0x40);  // no 2D bit: a cube map
    EXPECT_EQ(mgr.BindTexture("cube", 0), 1);
    EXPECT_EQ(mgr.BindTexture("flat", 1), 0);
    GLint active = 0, bound2D = 0, boundCube = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2D);
    EXPECT_EQ(bound2D, static_cast<GLint>(flat));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &boundCube);
    EXPECT_EQ(boundCube, static_cast<GLint>(cube));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(mgr.BindTexture("none", 0), -1);
    EXPECT_EQ(mgr.BindTextureAt(2, 0), -1);
    glDisable(GL_TEXTURE_CUBE_MAP);
    mgr.ReleaseAll();
}

TEST(TexMgrGlobal, StartsEmptyWithNothingSaved) {
    EXPECT_TRUE(g_texMgr.textures.empty());
    EXPECT_TRUE(g_texMgr.renderTargets.empty());
    EXPECT_EQ(g_texMgr.savedRC, TexMgr::noSavedRC());
    EXPECT_EQ(g_texMgr.savedDC, TexMgr::noSavedDC());
    EXPECT_EQ(reinterpret_cast<intptr_t>(g_texMgr.savedRC), -1);
}

TEST_F(TexMgrTest, DeleteTexturesWithPrefixTakesEveryMatchingRecordAndKeepsTheRestInOrder) {
    const GLuint t[5] = {newTexture(), newTexture(), newTexture(), newTexture(), newTexture()};
    mgr.AddTexture("12_0", t[0], 0);
    mgr.AddTexture("3_0", t[1], 0);
    mgr.AddTexture("12_1", t[2], 0);
    mgr.AddTexture("12_0", t[3], 0);   // a repeated name goes too
    mgr.AddTexture("123_0", t[4], 0);
    addTarget(mgr, "12_target", newTexture());
    EXPECT_EQ(mgr.DeleteTexturesWithPrefix("12_"), 3);
    EXPECT_EQ(names(), "3_0;123_0;");
    for (int i : {0, 2, 3}) EXPECT_FALSE(glIsTexture(t[i])) << i;
    for (int i : {1, 4}) EXPECT_TRUE(glIsTexture(t[i])) << i;
    EXPECT_EQ(mgr.renderTargets.size(), 1u);
    EXPECT_EQ(mgr.DeleteTexturesWithPrefix("9"), 0);
    EXPECT_EQ(mgr.DeleteTexturesWithPrefix(""), 2);
    EXPECT_TRUE(mgr.textures.empty());
    EXPECT_FALSE(glIsTexture(t[4]));
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
}

// A scene's key is its offset in decimal: "2048" takes the textures of the scenes at 2048 and at
// 20480 (their names begin with it), not those whose names hold it further on.
TEST_F(TexMgrTest, DeleteTexturesWithPrefixComparesTheNamesBeginningsOnly) {
    const char* recordNames[] = {"2048_3_0", "12048_3_0", "20480_3_0", "1_2048"};
    GLuint t[4];
    for (int i = 0; i < 4; ++i) {
        t[i] = newTexture();
        mgr.AddTexture(recordNames[i], t[i], 0);
    }
    EXPECT_EQ(mgr.DeleteTexturesWithPrefix("2048"), 2);
    EXPECT_EQ(names(), "12048_3_0;1_2048;");
    for (int i : {0, 2}) EXPECT_FALSE(glIsTexture(t[i])) << recordNames[i];
    for (int i : {1, 3}) EXPECT_TRUE(glIsTexture(t[i])) << recordNames[i];
}
