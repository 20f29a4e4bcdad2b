// The program manager: one load per file-name key, separate vertex and fragment lists, selection
// by feature mask, and the fatal paths.
#include <gtest/gtest.h>

#include "Kestrun/Renderer/ShaderMgr.h"
#include "tests/shader/ArbProgramFixture.h"
#include "tests/platform/TestWindow.h"
#include "tests/support/TempDir.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

namespace fs = std::filesystem;

TEST(ShaderMgrCodes, MaskTurnsIntoTheKeyPrefixOfEachProgramKind) {
    struct Case {
        uint32_t mask;
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {0x0000, ".", "."},           {0x0001, "D.", "D."},         {0x0003, "DG.", "D_G."},
        {0x0011, "DB_.", "DB."},      {0x0033, "DB_GS.", "DB_GS."}, {0x0002, "G.", "_G."},
        {0x0200, ".", "T_."},         {0x0440, ".", "M_."},         {0x2205, "D.", "T_E_D."},
        {0x3337, "DBSH_GS.", "T_E_DBSH_GS."},
        {0x0004, ".", "E_."},         {0x2400, ".", "E_."},         // E_ wins over M_
        {0xC888, ".", "."},           // bits without a letter
        {0x10001, "D.", "D."},        // above 16 bits ignored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vertexProgramCode(c.mask), c.vertex) << std::hex << c.mask;
        EXPECT_EQ(fragmentProgramCode(c.mask), c.fragment) << std::hex << c.mask;
    }
}

namespace {

class ShaderMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(window.makeGlCurrent());
    }
    qvtest::TestWindow window{64, 64};
};

} // namespace

TEST_F(ShaderMgrTest, EachKeyLoadsOnceAndTheListsAreSeparate) {
    qvtest::ScopedTempCwd cwd;
    fs::create_directories("a");
    qvtest::writeFile("a/x.vp", qvtest::kPassVertexProgram);
    qvtest::writeFile("a/x.fp", qvtest::kLocalColourFragmentProgram);
    ShaderMgr mgr;
    GLuint first = mgr.CreateVertexShader("a/x.vp");
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    // b/x.vp does not exist: its key /x.vp is already loaded, so the file is never opened.
    EXPECT_EQ(mgr.CreateVertexShader(std::string("b/x.vp")), first);
    fs::remove("a/x.vp");
    EXPECT_EQ(mgr.CreateVertexShader("a/x.vp"), first);
    ASSERT_EQ(mgr.vertexPrograms.size(), 1u);
    EXPECT_EQ(mgr.vertexPrograms[0].name, "/x.vp");

    GLuint fragment = mgr.CreateFragmentShader("a/x.fp");
    EXPECT_NE(fragment, first);
    EXPECT_EQ(mgr.fragmentPrograms.size(), 1u);
    EXPECT_EQ(mgr.vertexPrograms.size(), 1u);
    // A key that begins with "/" is never selected.
    EXPECT_EQ(mgr.GetVertexProgram(0), 0u);
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

TEST_F(ShaderMgrTest, SelectionFindsTheFirstKeyBeginningWithTheCode) {
    qvtest::ScopedTempCwd cwd;
    for (const char* name : {"DB_GS.vp", "DB_.vp", "D.vp"}) qvtest::writeFile(name, qvtest::kPassVertexProgram);
    for (const char* name : {"T_E_D.fp", "DB.fp"}) qvtest::writeFile(name, qvtest::kLocalColourFragmentProgram);
    ShaderMgr mgr;
    GLuint dbgs = mgr.CreateVertexShader("DB_GS.vp");
    GLuint db = mgr.CreateVertexShader("DB_.vp");
    GLuint d = mgr.CreateVertexShader("D.vp");
    GLuint ted = mgr.CreateFragmentShader("T_E_D.fp");
    GLuint dbFragment = mgr.CreateFragmentShader("DB.fp");

    EXPECT_EQ(mgr.GetVertexProgram(0x0033), dbgs);
    EXPECT_EQ(mgr.GetVertexProgram(0x0013), 0u);  // DB_G. is not the start of DB_GS.vp
    EXPECT_EQ(mgr.GetVertexProgram(0x0011), db);
    EXPECT_EQ(mgr.GetVertexProgram(0x8001), d);
    EXPECT_EQ(mgr.GetVertexProgram(0x0100), 0u);
    EXPECT_EQ(mgr.GetFragmentProgram(0x2205), ted);
    EXPECT_EQ(mgr.GetFragmentProgram(0x0011), dbFragment);
    EXPECT_EQ(mgr.GetFragmentProgram(0x0033), 0u);
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

TEST_F(ShaderMgrTest, DestructionDeletesEveryProgram) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("v.vp", qvtest::kPassVertexProgram);
    qvtest::writeFile("f.fp", qvtest::kLocalColourFragmentProgram);
    GLuint v, f;
    {
        ShaderMgr mgr;
        v = mgr.CreateVertexShader("v.vp");
        f = mgr.CreateFragmentShader("f.fp");
        glBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
        glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, 0);
        EXPECT_TRUE(glIsProgramARB(v));
        EXPECT_TRUE(glIsProgramARB(f));
    }
    EXPECT_FALSE(glIsProgramARB(v));
    EXPECT_FALSE(glIsProgramARB(f));
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

TEST_F(ShaderMgrTest, RejectedOrMissingProgramEndsTheProcess) {
    const fs::path dir = qvtest::fixedLogDir("shadermgr-fatal");
    const fs::path broken = dir / "broken.fp";
    const fs::path missing = dir / "none.vp";
    qvtest::writeFile(broken, qvtest::kBrokenFragmentProgram);
    fs::remove(missing);
    struct Case {
        bool vertex;
        fs::path path;
        std::string expected;
    } cases[] = {
        {false, broken, "ShaderMgr::CreateFragmentShader()->'" + broken.string() + "' Error at pos "},
        {true, missing, "ShaderMgr::CreateVertexShader()::Couldn't get data about file " + missing.string() + ".\n"},
        // The text of a vertex program is rejected as a fragment program.
        {false, dir / "pass.vp", "ShaderMgr::CreateFragmentShader()->'" + (dir / "pass.vp").string() + "' Error at pos "},
    };
    qvtest::writeFile(dir / "pass.vp", qvtest::kPassVertexProgram);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        fs::remove(dir / "Error.txt");
        EXPECT_EXIT(
            {
                fs::current_path(dir);
                ShaderMgr mgr;
                if (c.vertex) mgr.CreateVertexShader(c.path.string());
                else mgr.CreateFragmentShader(c.path.string());
            },
            ::testing::ExitedWithCode(1), "");
        const std::string log = qvtest::readFile(dir / "Error.txt");
        EXPECT_EQ(log.find(c.expected), 0u) << log;
    }
}
