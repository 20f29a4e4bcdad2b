#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Tga/Tga.h"
#include "Kestrun/Tga/TgaText.h"

namespace {

GLint internalFormat(GLenum format, uint32_t flags) {
    GLint internal = static_cast<GLint>(format);
    if (flags & TGA_4BIT) {
        switch (format) {
            case GL_ALPHA: internal = GL_ALPHA4; break;
            case GL_RGB: internal = GL_RGB4; break;
            case GL_RGBA: internal = GL_RGBA4; break;
            case GL_LUMINANCE: internal = GL_LUMINANCE4; break;
        }
    }
    if (flags & TGA_COMPRESSED) {
        switch (format) {
            case GL_ALPHA: internal = GL_COMPRESSED_ALPHA_ARB; break;
            case GL_RGB: internal = GL_COMPRESSED_RGB_ARB; break;
            case GL_RGBA: internal = GL_COMPRESSED_RGBA_ARB; break;
            case GL_LUMINANCE: internal = GL_COMPRESSED_LUMINANCE_ARB; break;
        }
    }
    return internal;
}

void logDescription(const char* path, const tgaImage& image) {
    std::string text = formatText("File: %s  Image type:%d  pixel depth:%d  color type:%s\n", path,
                                  image.header.image_type, image.header.pixel_depth,
                                  tgaFormatName(image.glFormat));
    logMessage(1, "%s", text.c_str());
}

// Whether a channel image has a byte at offset `byte` of each of `pixels` pixels.
bool channelFits(const tgaImage& image, int64_t pixels, int byte) {
    const tgaHeader& h = image.header;
    return h.components > byte && static_cast<int64_t>(h.width) * h.height >= pixels;
}

// tgaLoad for an upload at level 0 only: an image beyond the driver's texture size would leave
// an error pending that ends the program at the next check, so it is refused here instead.
bool loadForUpload(const char* path, tgaImage* image, uint32_t flags) {
    if (!tgaLoad(path, image, flags)) return false;
    GLint maxSize = 0;
    if (flags & TGA_NO_MIPMAPS) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (tgaFitsUpload(image, flags, maxSize)) return true;
    tgaError(kTgaTextTooLarge, path, image, true);
    return false;
}

} // namespace

bool tgaFitsUpload(const tgaImage* image, uint32_t flags, GLint maxSize) {
    if (!(flags & TGA_NO_MIPMAPS)) return true;  // the mipmap builder scales down to fit
    return image->header.width <= maxSize && image->header.height <= maxSize;
}

int64_t tgaUploadBytes(const tgaImage* image) {
    int64_t components = 0;
    switch (image->glFormat) {
        case GL_RGBA: components = 4; break;
        case GL_RGB: components = 3; break;
        case GL_LUMINANCE:
        case GL_ALPHA: components = 1; break;
    }
    return static_cast<int64_t>(image->header.width) * image->header.height * components;
}

void tgaUpload(const tgaImage* image, uint32_t flags) {
    if (!image->data) return;
    const GLint internal = internalFormat(image->glFormat, flags);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const tgaHeader& h = image->header;
    if (flags & TGA_NO_MIPMAPS) {
        glTexImage2D(GL_TEXTURE_2D, 0, internal, h.width, h.height, 0, image->glFormat,
                     GL_UNSIGNED_BYTE, image->data);
    } else {
        gluBuild2DMipmaps(GL_TEXTURE_2D, internal, h.width, h.height, image->glFormat,
                          GL_UNSIGNED_BYTE, image->data);
    }
}

GLuint tgaLoadTexture(const char* path, uint32_t flags, uint32_t* channelClass) {
    tgaImage image = {};
    if (!loadForUpload(path, &image, flags)) return 0;
    GLuint texture = 0;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    tgaUpload(&image, flags);
    glDisable(GL_TEXTURE_2D);
    if (channelClass) {
        const int32_t c = image.header.components;
        *channelClass = c == 4 ? 64 : c == 3 ? 32 : 16;
    }
    tgaFree(&image);
    return texture;
}

void tgaLoadAndUpload(const char* path, tgaImage* image, uint32_t flags) {
    if (flags & TGA_NO_UPLOAD) {
        tgaLoad(path, image, flags);
        return;
    }
    if (!loadForUpload(path, image, flags)) return;
    tgaUpload(image, flags);
    if (flags & TGA_FREE_AFTER_UPLOAD) tgaFree(image);
}

int tgaLoadIntoTexture(const char* path, uint32_t flags, GLuint texture) {
    tgaImage image = {};
    if (!loadForUpload(path, &image, flags)) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    tgaUpload(&image, flags);
    tgaFree(&image);
    return 1;
}

int tgaLoadIntoTextureRGB(const char* path, uint32_t flags, GLuint texture) {
    tgaImage image = {};
    if (!loadForUpload(path, &image, flags)) return 0;
    logDescription(path, image);
    if (image.header.pixel_depth == 32) {
        const int64_t pixels = static_cast<int64_t>(image.header.width) * image.header.height;
        uint8_t* rgb = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(pixels) * 3 + 1));
        if (!rgb) {
            tgaFree(&image);
            return 0;
        }
        for (int64_t p = 0; p < pixels; ++p) {
            rgb[p * 3 + 0] = image.data[p * 4 + 0];
            rgb[p * 3 + 1] = image.data[p * 4 + 1];
            rgb[p * 3 + 2] = image.data[p * 4 + 2];
        }
        tgaFree(&image);
        image.data = rgb;
        image.glFormat = GL_RGB;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    tgaUpload(&image, flags);
    tgaFree(&image);
    return 1;
}

int tgaLoadSeperateChannels(const char* red, const char* green, const char* blue,
                            const char* alpha, uint32_t flags, GLuint texture) {
    if (!red) {
        logMessage(1, " ERROR: tgaLoadSeperateChannels - No Red Texture Defined.  Must be defined in "
                      "order to use function correctly!");
        return 0;
    }
    tgaImage r = {}, g = {}, b = {}, a = {};
    auto freeAll = [&] {
        tgaFree(&r);
        tgaFree(&g);
        tgaFree(&b);
        tgaFree(&a);
    };
    if (!loadForUpload(red, &r, flags) || (green && !tgaLoad(green, &g, flags)) ||
        (blue && !tgaLoad(blue, &b, flags)) || (alpha && !tgaLoad(alpha, &a, flags))) {
        freeAll();
        return 0;
    }
    const int64_t pixels = static_cast<int64_t>(r.header.width) * r.header.height;
    // Each channel image is read at the red image's pixel positions with its own stride.
    if ((green && !channelFits(g, pixels, 1)) || (blue && !channelFits(b, pixels, 2)) ||
        (alpha && !channelFits(a, pixels, 0))) {
        logMessage(1, "ERROR: tgaLoadSeperateChannels - a channel image is smaller than '%s'", red);
        freeAll();
        return 0;
    }
    const int k = alpha ? 4 : 3;
    uint8_t* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(pixels) * 4 + 1));
    if (!out) {
        freeAll();
        return 0;
    }
    logMessage(1, "Here 1");
    const int rc = r.header.components, gc = g.header.components, bc = b.header.components,
              ac = a.header.components;
    for (int64_t p = 0; p < pixels; ++p) {
        uint8_t* px = out + p * k;
        px[0] = r.data[p * rc];
        px[1] = green ? g.data[p * gc + 1] : 0;
        px[2] = blue ? b.data[p * bc + 2] : 0;
        if (alpha) px[3] = a.data[p * ac + ac - 1];
    }
    logMessage(1, "Here 2");
    freeAll();
    logDescription(red, r);
    r.data = out;
    r.glFormat = k == 4 ? GL_RGBA : GL_RGB;
    if (blue) logDescription(blue, b);
    if (green) logDescription(green, g);
    glBindTexture(GL_TEXTURE_2D, texture);
    tgaUpload(&r, flags);
    tgaFree(&r);
    return 1;
}

void tgaSetTexParams(GLint minFilter, GLint magFilter, float anisotropy, GLint envMode) {
    GLfloat maxAnisotropy = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    if (anisotropy > maxAnisotropy) anisotropy = maxAnisotropy;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
}

void tgaMakeCheckerboard(tgaImage* image) {
    constexpr int kSide = 128;
    tgaFree(image);  // the record keeps no pixels: the pattern exists for the one upload
    tgaHeader& h = image->header;
    h.image_type = 3;
    h.width = kSide;
    h.height = kSide;
    h.pixel_depth = 8;
    h.components = 1;
    h.bytes = kSide * kSide;
    std::vector<uint8_t> pattern(kSide * kSide);
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
            pattern[row * kSide + col] = ((row ^ col) & 16) == 0 ? 255 : 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE4, kSide, kSide, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                 pattern.data());
}
