// The error checks against a scripted error queue: the driver keeps one error at a time, so
// the limits of a drain are shown by standing in for glGetError.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <deque>
#include <string>

namespace script {
std::deque<GLenum> queue;
int reads = 0;
GLenum getError() {
    ++reads;
    if (queue.empty()) return GL_NO_ERROR;
    GLenum code = queue.front();
    queue.pop_front();
    return code;
}
} // namespace script

#define glGetError script::getError
#include "Kestrun/Diagnostics/GLErrorCheck.h"
#undef glGetError

#include "tests/diagnostics/QuitMessage.h"
#include "tests/support/TempDir.h"

namespace {

class GLErrorQueue : public ::testing::Test {
protected:
    void SetUp() override {
        script::queue.clear();
        script::reads = 0;
        takeQuitCode();
    }
    void TearDown() override { o_debug = false; }

    static void pend(int count) {
        for (int i = 0; i < count; ++i) script::queue.push_back(i % 2 ? GL_INVALID_VALUE : GL_INVALID_ENUM);
    }

    qvtest::ScopedTempCwd cwd;
};

std::string checkLines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "'draw.cpp'(42) openGL ERROR::Before Render  :" +
             std::string(i % 2 ? "invalid value" : "invalid enumerant") + " (" + std::to_string(i) + ")\n\n";
    return s;
}

} // namespace

TEST_F(GLErrorQueue, CheckLogsAtMostTenAndTakesEleven) {
    struct {
        int pending, lines, reads, left;
    } cases[] = {{0, 0, 1, 0}, {2, 2, 3, 0}, {10, 10, 11, 0}, {12, 10, 11, 1}};
    for (const auto& c : cases) {
        std::filesystem::remove("Error.txt");
        script::queue.clear();
        script::reads = 0;
        pend(c.pending);
        checkGLError(42, "draw.cpp", "Before Render");
        EXPECT_EQ(qvtest::readFile("Error.txt"), checkLines(c.lines)) << c.pending;
        EXPECT_EQ(script::reads, c.reads) << c.pending;
        EXPECT_EQ(static_cast<int>(script::queue.size()), c.left) << c.pending;
        EXPECT_EQ(takeQuitCode(), c.pending ? 1 : kNoQuit) << c.pending;
    }
}

TEST_F(GLErrorQueue, ClearTakesTheSameCodesAndLogsOnlyWhileTracing) {
    pend(12);
    EXPECT_EQ(clearGLErrors(7, "isResident( )", "Checking for texture residency"), GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(script::reads, 11);
    EXPECT_EQ(script::queue.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
    o_debug = true;
    pend(1);
    EXPECT_EQ(clearGLErrors(7, "isResident( )", "Checking for texture residency"), GLenum(GL_NO_ERROR));
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "CLEAR ERROR - 'isResident( )'(7) openGL ERROR::Checking for texture residency  :invalid value (0)\n\n"
              "CLEAR ERROR - 'isResident( )'(7) openGL ERROR::Checking for texture residency  :invalid enumerant (1)\n\n");
    EXPECT_EQ(takeQuitCode(), kNoQuit);
}
