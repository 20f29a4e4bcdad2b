// The test environment itself: an X display with a working GL context, and float arithmetic
// that is not contracted into fused multiply-adds.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstring>

#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"

TEST(Foundation, GlContextClearsToTheRequestedColour) {
    qvtest::GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
}

TEST(Foundation, MultiplyAddIsRoundedTwice) {
    // a*b+c with a separate rounding of a*b differs from a fused multiply-add here.
    volatile float a = 1.0f + 1.0f / 4096.0f;
    volatile float b = a;
    volatile float c = -(1.0f + 1.0f / 2048.0f);
    float r = a * b + c;
    EXPECT_EQ(r, 0.0f);
}

TEST(Foundation, TempCwdIsFreshAndRemoved) {
    std::filesystem::path dir;
    {
        qvtest::ScopedTempCwd cwd;
        dir = cwd.path();
        EXPECT_EQ(std::filesystem::current_path(), dir);
        qvtest::writeFile("x.txt", "abc");
        EXPECT_EQ(qvtest::readFile("x.txt"), "abc");
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}
