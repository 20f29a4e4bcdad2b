// Uploading TGA images on a real GL context: what reaches the texture, the state left behind,
// and the internal formats the flags choose.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "Kestrun/Tga/Tga.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"
#include "tests/tga/TgaFixture.h"

using tgatest::FileHeader;
using tgatest::tgaFile;

namespace {

class TgaUpload : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.ok()); }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    static void writeTga(const char* path, uint8_t type, int w, int h, int depth, const std::string& body) {
        FileHeader f;
        f.imageType = type;
        f.width = static_cast<int16_t>(w);
        f.height = static_cast<int16_t>(h);
        f.pixelDepth = static_cast<uint8_t>(depth);
        qvtest::writeFile(path, tgaFile(f, body));
    }

    static std::string texImage(GLenum format, int bytes, GLint level = 0) {
        std::vector<char> out(bytes);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, out.data());
        return std::string(out.begin(), out.end());
    }

    static GLint levelParameter(GLint level, GLenum name) {
        GLint v = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &v);
        return v;
    }

    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
};

GLint boundTexture() {
    GLint t = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &t);
    return t;
}

} // namespace

TEST_F(TgaUpload, LoadTextureUploadsUnpaddedRowsAndLeavesTheTextureBound) {
    // 2 x 2 at 24 bits: 6-byte rows, which a 4-byte unpack alignment would misread.
    writeTga("rgb.tga", 2, 2, 2, 24, std::string("\x0A\x14\x1E\x01\x02\x03\x04\x05\x06\x07\x08\x09", 12));
    glEnable(GL_TEXTURE_2D);
    uint32_t channelClass = 0;
    const GLuint tex = tgaLoadTexture("rgb.tga", TGA_NO_MIPMAPS | TGA_FREE_AFTER_UPLOAD, &channelClass);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(channelClass, 32u);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(tex));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint align = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    EXPECT_EQ(align, 1);
    EXPECT_EQ(texImage(GL_RGB, 12), std::string("\x1E\x14\x0A\x03\x02\x01\x06\x05\x04\x09\x08\x07", 12));
    EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 0);  // level 0 only
    glDeleteTextures(1, &tex);
}

TEST_F(TgaUpload, ChannelClassFollowsTheComponents) {
    writeTga("rgba.tga", 2, 1, 1, 32, "\x01\x02\x03\x04");
    writeTga("grey.tga", 3, 1, 1, 8, "\x55");
    uint32_t channelClass = 0;
    GLuint tex = tgaLoadTexture("rgba.tga", TGA_NO_MIPMAPS, &channelClass);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(channelClass, 64u);
    EXPECT_EQ(texImage(GL_RGBA, 4), "\x03\x02\x01\x04");
    glDeleteTextures(1, &tex);
    tex = tgaLoadTexture("grey.tga", TGA_NO_MIPMAPS | TGA_GREY_AS_LUMINANCE, &channelClass);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(channelClass, 16u);
    glDeleteTextures(1, &tex);
    // A greyscale file on the texture manager's flags is refused and creates no texture.
    GLuint before = 0;
    glGenTextures(1, &before);
    channelClass = 99;
    EXPECT_EQ(tgaLoadTexture("grey.tga", TGA_NO_MIPMAPS | TGA_FREE_AFTER_UPLOAD, &channelClass), 0u);
    EXPECT_EQ(channelClass, 99u);
    EXPECT_EQ(tgaLoadTexture("missing.tga", 0, nullptr), 0u);
    GLuint next = 0;
    glGenTextures(1, &next);
    EXPECT_EQ(next, before + 1);  // the failed loads generated no names
    glDeleteTextures(1, &before);
    glDeleteTextures(1, &next);
}

TEST_F(TgaUpload, ImageBeyondTheTextureSizeIsRefusedBeforeATextureIsMade) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_LT(maxSize, 32767);
    writeTga("wide.tga", 2, maxSize + 1, 1, 24, std::string(static_cast<size_t>(maxSize + 1) * 3, '\x20'));
    GLuint before = 0;
    glGenTextures(1, &before);
    EXPECT_EQ(tgaLoadTexture("wide.tga", TGA_NO_MIPMAPS | TGA_FREE_AFTER_UPLOAD, nullptr), 0u);
    EXPECT_EQ(tgaLoadIntoTexture("wide.tga", TGA_NO_MIPMAPS, before), 0);
    GLuint next = 0;
    glGenTextures(1, &next);
    EXPECT_EQ(next, before + 1);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "TGA LOAD ERROR::Image too large for a texture - wide.tga\n\n"
                                             "TGA LOAD ERROR::Image too large for a texture - wide.tga\n\n");
    // The mipmap builder scales such an image down instead.
    const GLuint scaled = tgaLoadTexture("wide.tga", 0, nullptr);
    EXPECT_NE(scaled, 0u);
    glDeleteTextures(1, &scaled);
    glDeleteTextures(1, &before);
    glDeleteTextures(1, &next);
}

TEST_F(TgaUpload, FlagsChooseTheInternalFormatAndMipmaps) {
    writeTga("rgb.tga", 2, 4, 4, 24, std::string(48, '\x40'));
    struct {
        uint32_t flags;
        GLint internal;
        GLint level1Width;
    } cases[] = {
        {TGA_NO_MIPMAPS, GL_RGB, 0},
        {TGA_NO_MIPMAPS | TGA_4BIT, GL_RGB4, 0},
        {0, GL_RGB, 2},
    };
    for (const auto& c : cases) {
        const GLuint tex = tgaLoadTexture("rgb.tga", c.flags, nullptr);
        ASSERT_NE(tex, 0u);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), c.internal) << c.flags;
        EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), c.level1Width) << c.flags;
        glDeleteTextures(1, &tex);
    }
    const GLuint tex = tgaLoadTexture("rgb.tga", TGA_NO_MIPMAPS | TGA_4BIT | TGA_COMPRESSED, nullptr);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_COMPRESSED), GL_TRUE);  // the driver picks the compressed format
    glDeleteTextures(1, &tex);
}

TEST_F(TgaUpload, SeparateChannelsBuildOneTexture) {
    writeTga("r.tga", 2, 2, 1, 24, std::string("\x03\x02\x01\x13\x12\x11", 6));  // red bytes 1, 11
    writeTga("b.tga", 2, 2, 1, 24, std::string("\x23\x22\x21\x33\x32\x31", 6));  // blue bytes 23, 33
    writeTga("a.tga", 2, 2, 1, 32, std::string("\x00\x00\x00\x7F\x00\x00\x00\x80", 8));
    writeTga("small.tga", 2, 1, 1, 24, "\x01\x02\x03");
    GLuint tex = 0;
    glGenTextures(1, &tex);
    ASSERT_EQ(tgaLoadSeperateChannels("r.tga", nullptr, "b.tga", nullptr, TGA_NO_MIPMAPS, tex), 1);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    EXPECT_EQ(texImage(GL_RGB, 6), std::string("\x01\x00\x23\x11\x00\x33", 6));
    ASSERT_EQ(tgaLoadSeperateChannels("r.tga", nullptr, "b.tga", "a.tga", TGA_NO_MIPMAPS, tex), 1);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(texImage(GL_RGBA, 8), std::string("\x01\x00\x23\x7F\x11\x00\x33\x80", 8));
    // Channel images smaller than the red one are refused rather than read past their end.
    EXPECT_EQ(tgaLoadSeperateChannels("r.tga", "small.tga", nullptr, nullptr, TGA_NO_MIPMAPS, tex), 0);
    EXPECT_EQ(tgaLoadSeperateChannels(nullptr, nullptr, nullptr, nullptr, TGA_NO_MIPMAPS, tex), 0);
    glDeleteTextures(1, &tex);
}

TEST_F(TgaUpload, IntoTextureRgbDropsTheAlphaByte) {
    writeTga("rgba.tga", 2, 1, 1, 32, "\x01\x02\x03\x04");
    GLuint tex = 0;
    glGenTextures(1, &tex);
    ASSERT_EQ(tgaLoadIntoTextureRGB("rgba.tga", TGA_NO_MIPMAPS, tex), 1);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    EXPECT_EQ(texImage(GL_RGB, 3), "\x03\x02\x01");
    EXPECT_EQ(tgaLoadIntoTexture("missing.tga", TGA_NO_MIPMAPS, tex), 0);
    glDeleteTextures(1, &tex);
}

TEST_F(TgaUpload, TexParamsCapTheAnisotropy) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    GLfloat maxAnisotropy = 0;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    tgaSetTexParams(GL_NEAREST, GL_LINEAR, maxAnisotropy * 2, GL_MODULATE);
    GLfloat got = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &got);
    EXPECT_EQ(got, maxAnisotropy);
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    glDeleteTextures(1, &tex);
}

TEST_F(TgaUpload, CheckerboardUploadsAndKeepsNoPixels) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    tgaImage image = {};
    tgaMakeCheckerboard(&image);
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(image.header.bytes, 16384);
    const std::string texels = texImage(GL_LUMINANCE, 128 * 128);
    EXPECT_EQ(static_cast<uint8_t>(texels[0]), 255);
    EXPECT_EQ(static_cast<uint8_t>(texels[16]), 0);
    EXPECT_EQ(static_cast<uint8_t>(texels[16 * 128 + 16]), 255);
    glDeleteTextures(1, &tex);
}
