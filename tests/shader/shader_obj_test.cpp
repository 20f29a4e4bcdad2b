// The program object: loading from a file, switching on and off, parameters, texture units, and
// the fatal paths that end the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Kestrun/ShaderObj/ArbProgramSource.h"
#include "Kestrun/ShaderObj/ShaderObj.h"
#include "tests/shader/ArbProgramFixture.h"
#include "tests/platform/TestWindow.h"
#include "tests/support/TempDir.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

namespace fs = std::filesystem;

namespace {

class ShaderObjTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(window.makeGlCurrent());
        glViewport(0, 0, 64, 64);
    }
    qvtest::TestWindow window{64, 64};
};

} // namespace

TEST_F(ShaderObjTest, ProgramPairDrawsTheColourOfItsLocalParameter) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("pass.vp", qvtest::kPassVertexProgram);
    qvtest::writeFile("local.fp", qvtest::kLocalColourFragmentProgram);

    ShaderObj vertex("pass.vp", GL_VERTEX_PROGRAM_ARB);
    ShaderObj fragment("local.fp", GL_FRAGMENT_PROGRAM_ARB);
    ASSERT_NE(vertex.id, ShaderObj::kNoProgram);
    ASSERT_NE(fragment.id, vertex.id);
    EXPECT_EQ(fragment.target, static_cast<GLenum>(GL_FRAGMENT_PROGRAM_ARB));
    EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fragment.SetLocalParameter(0, 1, 0, 0, 1);
    qvtest::drawFullQuad();
    EXPECT_EQ(qvtest::readPixel(32, 32), (std::array<int, 4>{255, 0, 0, 255}));

    fragment.SetLocalParameter(0, 0, 0, 1, 1);
    qvtest::drawFullQuad();
    EXPECT_EQ(qvtest::readPixel(32, 32), (std::array<int, 4>{0, 0, 255, 255}));

    // Switched off, the fixed pipeline draws the white vertex colour; switched on again, the same
    // program is bound and draws its parameter.
    fragment.Disable();
    vertex.Disable();
    qvtest::drawFullQuad();
    EXPECT_EQ(qvtest::readPixel(32, 32), (std::array<int, 4>{255, 255, 255, 255}));
    glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, 0);
    fragment.Enable();
    vertex.Enable();
    GLint bound = 0;
    glGetProgramivARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_BINDING_ARB, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fragment.id);
    qvtest::drawFullQuad();
    EXPECT_EQ(qvtest::readPixel(32, 32), (std::array<int, 4>{0, 0, 255, 255}));
    fragment.Disable();
    vertex.Disable();
    // The object never deletes its program; its owner does.
    glDeleteProgramsARB(1, &vertex.id);
    glDeleteProgramsARB(1, &fragment.id);
}

TEST_F(ShaderObjTest, EnvParameterReachesTheProgram) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("env.fp", "!!ARBfp1.0\nMOV result.color, program.env[3];\nEND\n");
    ShaderObj fragment("env.fp", GL_FRAGMENT_PROGRAM_ARB);
    fragment.SetEnvParameter(3, 0, 1, 0, 1);
    qvtest::drawFullQuad();
    EXPECT_EQ(qvtest::readPixel(10, 10), (std::array<int, 4>{0, 255, 0, 255}));
    fragment.Disable();
    glDeleteProgramsARB(1, &fragment.id);
}

TEST_F(ShaderObjTest, DefaultObjectHasNoProgramAndTheVertexTarget) {
    ShaderObj empty;
    EXPECT_EQ(empty.id, 0xFFFFFFFFu);
    EXPECT_EQ(empty.target, static_cast<GLenum>(GL_VERTEX_PROGRAM_ARB));
}

TEST_F(ShaderObjTest, TextureUnitOutsideTheCountChangesNothing) {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    ASSERT_GT(units, 1);
    GLuint textures[2];
    glGenTextures(2, textures);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    for (int unit : {-1, static_cast<int>(units)}) {
        ShaderObj::BindTextureUnit(unit, GL_TEXTURE_2D, textures[0]);
        GLint active = 0, binding = -1;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(active, GL_TEXTURE0_ARB) << unit;
        EXPECT_EQ(binding, 0) << unit;
    }
    ShaderObj::BindTextureUnit(units - 1, GL_TEXTURE_2D, textures[1]);
    GLint active = 0, binding = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    EXPECT_EQ(active, GL_TEXTURE0_ARB + units - 1);
    EXPECT_EQ(static_cast<GLuint>(binding), textures[1]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDeleteTextures(2, textures);
}

TEST_F(ShaderObjTest, ProgramExtensionsArePresent) {
    qvtest::ScopedTempCwd cwd;
    EXPECT_TRUE(ShaderObj::CheckExtensions());
    EXPECT_EQ(qvtest::readFile("Error.txt").find("multi-texture"), std::string::npos);
}

TEST_F(ShaderObjTest, UnreadableOrRejectedProgramEndsTheProcessWithOneLogLine) {
    const fs::path dir = qvtest::fixedLogDir("shaderobj-fatal");
    struct Case {
        const char* file;
        const char* text;  // null: no such file
        std::string expected;
    } cases[] = {
        {"broken.fp", qvtest::kBrokenFragmentProgram, "ShaderObj::LoadProgram ->'" + (dir / "broken.fp").string() +
                                                           "' Error at pos "},
        {"missing%d.fp", nullptr, "ShaderObj::Couldn't get data about file " + (dir / "missing%d.fp").string() + ".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = dir / c.file;
        fs::remove(dir / "Error.txt");
        if (c.text) qvtest::writeFile(path, c.text);
        else fs::remove(path);
        EXPECT_EXIT(
            {
                fs::current_path(dir);
                ShaderObj program(path.c_str(), GL_FRAGMENT_PROGRAM_ARB);
            },
            ::testing::ExitedWithCode(1), "");
        const std::string log = qvtest::readFile(dir / "Error.txt");
        EXPECT_EQ(log.find(c.expected), 0u) << log;
        EXPECT_EQ(log.find("ShaderObj::", 1), std::string::npos) << "one line only: " << log;
    }
}

// A program file is the user's, but read as any file the system did not write: a FIFO of its name
// is refused at once, and a sparse file of a gigabyte is read only as far as a program can reach.
TEST(ArbProgramFile, NonRegularAndHugeFilesCostNoWaitAndNoGigabytes) {
    qvtest::ScopedTempCwd cwd;
    ASSERT_EQ(mkfifo("program.vp", 0600), 0);
    EXPECT_EQ(readArbProgramFile("program.vp").status, ArbProgramFile::Status::NotOpened);
    const int fd = ::open("huge.vp", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const bool sized = ftruncate(fd, off_t{1} << 30) == 0;
    ::close(fd);
    if (!sized) GTEST_SKIP() << "no sparse files here";
    const ArbProgramFile file = readArbProgramFile("huge.vp");
    EXPECT_EQ(file.status, ArbProgramFile::Status::Read);
    EXPECT_EQ(file.fileSize, 1L << 30);
    EXPECT_EQ(file.text.size(), size_t{16} << 20);
}
