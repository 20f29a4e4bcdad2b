// The resolvers on a real context: a first call finds the driver's entry and performs the call, a
// missing entry is logged and shown on every call and returns the zero result of its kind.
#define QV_GLPROC_NO_NAME_MACROS
#include <gtest/gtest.h>

#include "Kestrun/GLProc/glProcResolver.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "platform/win32.h"
#include "tests/glproc/SlotState.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace {

// Whether each slot held its own resolver when the program started, before any test ran.
const std::vector<bool> kStartedAtResolver = [] {
    return std::vector<bool>{
#define QV_GLPROC_ENTRY(name, type) QV_AT_RESOLVER(name),
#include "Kestrun/GLProc/glProcEntries.inc"
#undef QV_GLPROC_ENTRY
    };
}();

std::string errorText(const std::string& name) {
    return "ERROR: extension '" + name + "' not found!! \nExiting...";
}

std::string versionLine() {
    return std::string("-- Version ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
           " --\n";
}

using qvtest::occurrences;

GLint activeTexture() {
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
    return unit;
}

TEST(GlProcResolver, EverySlotStartsAtItsOwnResolver) {
    ASSERT_EQ(kStartedAtResolver.size(), glProcSlotCount);
    for (size_t slot = 0; slot < glProcSlotCount; ++slot)
        EXPECT_TRUE(kStartedAtResolver[slot]) << glProcEntryName(slot);
}

TEST(GlProcResolver, FirstCallResolvesTheSlotAndPerformsTheCall) {
    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    ::glActiveTexture(GL_TEXTURE1); // straight to the driver, not through the table
    ASSERT_EQ(activeTexture(), GL_TEXTURE1);

    glProcTable.glActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(activeTexture(), GL_TEXTURE0_ARB);
    EXPECT_FALSE(QV_AT_RESOLVER(glActiveTextureARB));
    EXPECT_EQ(reinterpret_cast<PROC>(glProcTable.glActiveTextureARB),
              wglGetProcAddress("glActiveTextureARB"));
    // The core twin is a slot of its own, looked up by its own name.
    EXPECT_TRUE(QV_AT_RESOLVER(glActiveTexture));

    auto resolved = glProcTable.glActiveTextureARB;
    glProcTable.glActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_EQ(activeTexture(), GL_TEXTURE1_ARB);
    EXPECT_EQ(glProcTable.glActiveTextureARB, resolved);
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
}

TEST(GlProcResolver, FirstCallPassesEveryArgumentAndTheResult) {
    qvtest::GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // One 4x4 DXT1 block: two colours and sixteen 2-bit indices.
    const unsigned char block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00};
    glProcTable.glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 4, 4,
                                          0, sizeof block, block);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint compressed = 0, format = 0, width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_ARB, &compressed);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(compressed, GL_TRUE);
    EXPECT_EQ(format, GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    EXPECT_EQ(width, 4);
    glDeleteTextures(1, &texture);

    GLuint buffer = 0;
    glProcTable.glGenBuffersARB(1, &buffer);
    glProcTable.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    EXPECT_EQ(glProcTable.glIsBufferARB(buffer), GL_TRUE); // the driver's result of the first call
    EXPECT_FALSE(QV_AT_RESOLVER(glIsBufferARB));
    glProcTable.glDeleteBuffersARB(1, &buffer);
}

TEST(GlProcResolver, MissingEntryLogsTheVersionOnceAndTheErrorOnEveryCall) {
    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    ASSERT_EQ(wglGetProcAddress("glTbufferMask3DFX"), nullptr) << "the driver offers it";

    ::testing::internal::CaptureStderr();
    glProcTable.glTbufferMask3DFX(0xFF);
    glProcTable.glTbufferMask3DFX(0xFF);
    const std::string shown = ::testing::internal::GetCapturedStderr();

    const std::string error = errorText("glTbufferMask3DFX");
    EXPECT_EQ(qvtest::readFile("Error.txt"), versionLine() + error + error);
    EXPECT_EQ(occurrences(shown, error), 2u);
    EXPECT_EQ(occurrences(shown, "CRAP"), 2u);
    EXPECT_TRUE(QV_AT_RESOLVER(glTbufferMask3DFX));
    EXPECT_EQ(glProcVersionLogged[glProcSlot_glTbufferMask3DFX], 1);

    // The loader ends no line, so the next message goes on after "Exiting...".
    logMessage(1, "next message");
    EXPECT_EQ(qvtest::readFile("Error.txt"), versionLine() + error + error + "next message\n");
}

TEST(GlProcResolver, MissingEntriesReturnTheZeroOfTheirKind) {
    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    const std::vector<std::string> names = {
        "glIsAsyncMarkerSGIX", "glGetInstrumentsSGIX",        "glMapObjectBufferATI",
        "wglSwapBuffersMscOML", "wglBindDisplayColorTableEXT", "wglDeleteBufferRegionARB"};
    for (const std::string& name : names)
        ASSERT_EQ(wglGetProcAddress(name.c_str()), nullptr) << name << " is offered";

    ::testing::internal::CaptureStderr();
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(glProcTable.glIsAsyncMarkerSGIX(1), GL_FALSE);
        EXPECT_EQ(glProcTable.glGetInstrumentsSGIX(), 0);
        EXPECT_EQ(glProcTable.glMapObjectBufferATI(1), nullptr);
        EXPECT_EQ(glProcTable.wglSwapBuffersMscOML(nullptr, INT64{1} << 40, 2, 1), 0);
        EXPECT_EQ(glProcTable.wglBindDisplayColorTableEXT(1), GL_FALSE);
        glProcTable.wglDeleteBufferRegionARB(nullptr);
    }
    const std::string shown = ::testing::internal::GetCapturedStderr();

    const std::string log = qvtest::readFile("Error.txt");
    EXPECT_EQ(occurrences(log, versionLine()), names.size()); // one version line per entry
    for (const std::string& name : names) {
        EXPECT_EQ(occurrences(log, errorText(name)), 2u) << name;
        EXPECT_EQ(occurrences(shown, errorText(name)), 2u) << name;
    }
    EXPECT_TRUE(QV_AT_RESOLVER(wglSwapBuffersMscOML));
}

TEST(GlProcResolver, LongNameIsLoggedAndShownWhole) {
    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    const std::string name = "glReplacementCodeuiTexCoord2fColor4fNormal3fVertex3fvSUN";
    ASSERT_EQ(wglGetProcAddress(name.c_str()), nullptr);
    const GLuint code = 1;
    const GLfloat values[12] = {};

    ::testing::internal::CaptureStderr();
    glProcTable.glReplacementCodeuiTexCoord2fColor4fNormal3fVertex3fvSUN(&code, values, values,
                                                                          values, values);
    const std::string shown = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(qvtest::readFile("Error.txt"), versionLine() + errorText(name));
    EXPECT_EQ(occurrences(shown, errorText(name)), 1u);
}

TEST(GlProcResolver, WithoutAContextTheVersionLineShowsAPlaceholder) {
    qvtest::ScopedTempCwd cwd;
    ASSERT_EQ(glGetString(GL_VERSION), nullptr) << "a context is current";

    ::testing::internal::CaptureStderr();
    glProcTable.glBlendColorEXT(0.0f, 0.0f, 0.0f, 0.0f);
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "-- Version (unknown) --\n" + errorText("glBlendColorEXT"));
    EXPECT_TRUE(QV_AT_RESOLVER(glBlendColorEXT));
}

} // namespace
