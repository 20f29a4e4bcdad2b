// The error checks on a real GL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "tests/diagnostics/QuitMessage.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"

namespace {

class GLErrorCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        takeQuitCode();
    }
    void TearDown() override { o_debug = false; }

    static void forceError() { glEnable(0xFFFF); }

    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
};

} // namespace

TEST_F(GLErrorCheck, ForcedErrorIsLoggedAndPostsQuitCodeOne) {
    checkGLError(10, "Renderer", "Before Render");
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
    EXPECT_EQ(takeQuitCode(), kNoQuit);
    forceError();
    checkGLError(11, "Renderer", "After Render");
    EXPECT_EQ(qvtest::readFile("Error.txt"), "'Renderer'(11) openGL ERROR::After Render  :invalid enumerant (0)\n\n");
    EXPECT_EQ(takeQuitCode(), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLErrorCheck, ClearNeverQuits) {
    for (bool trace : {false, true}) {
        o_debug = trace;
        forceError();
        EXPECT_EQ(clearGLErrors(3, "isResident( )", "Checking for texture residency"), GLenum(GL_NO_ERROR));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(takeQuitCode(), kNoQuit);
    }
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "CLEAR ERROR - 'isResident( )'(3) openGL ERROR::Checking for texture residency  :invalid enumerant (0)\n\n");
}
