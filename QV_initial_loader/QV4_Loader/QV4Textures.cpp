#include <cstring>
#include <string>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/Renderer/DxtSize.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "Kestrun/Tga/Tga.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV4_Loader/QV4ReadBlock.h"

namespace {

constexpr const char* kTexHeader = "qv4_model::loadTex() - Could not read tex header";
constexpr const char* kT1 = "qv4_model::loadTex() - Could not read tex T1 offsets";
constexpr const char* kT2 = "qv4_model::loadTex() - Could not read tex T2 offsets";
constexpr const char* kType1 = "qv4_model_tex::loadData() - Could not read struct type 1";
constexpr const char* kType2 = "qv4_model_tex::loadData() - Could not read struct type 2";
constexpr const char* kType3 = "qv4_model_tex::loadData() - Could not read struct type 3";
constexpr const char* kImage = "qv4_model_tex::loadData() - Could not read image data";

constexpr uint32_t fourCC(const char (&s)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}
constexpr uint32_t kDXT1 = fourCC("DXT1");
constexpr uint32_t kDXT3 = fourCC("DXT3");

struct FourChars {
    char text[5];
    explicit FourChars(uint32_t v) {
        std::memcpy(text, &v, 4);
        text[4] = '\0';
    }
};

enum class ImageKind { None, DXT1, DXT3, RGBA };

// Sides above this are refused before any size is computed from them: far beyond the largest
// texture any GL implementation takes, and small enough that 4 x width x height fits 64 bits.
constexpr int64_t kMaxTextureSide = int64_t{1} << 16;

// What one generated texture costs beyond its pixels: the driver's texture object and the
// texture manager's record of it, as a load's budget counts them.
constexpr int64_t kTextureObjectBytes = 2048;

// What the image can be uploaded as: its format known, its size above zero and its data at least
// what the format needs for it (format 21 swapped to red, green, blue, alpha on the way).
ImageKind decodeImage(const qv4_tex_type3& t3, std::vector<uint8_t>& data, int32_t k, int32_t numTex) {
    ImageKind kind = ImageKind::None;
    int64_t blockBytes = 0;
    if (t3.texFormat == kDXT1) {
        logMessage(1, "In DXT1");
        kind = ImageKind::DXT1;
        blockBytes = 8;
    } else if (t3.texFormat == kDXT3) {
        logMessage(1, "In DXT3");
        kind = ImageKind::DXT3;
        blockBytes = 16;
    } else if (t3.texFormat == kQV4TexFormatUncompressed) {
        logMessage(1, "In Uncomp");
        kind = ImageKind::RGBA;
    } else {
        logMessage(1, "qv4_texture::loadTex( ) - ERROR: Unsupported Texture Format: 0x%08x - %4.4s", t3.texFormat,
                   FourChars(t3.texFormat).text);
        dumpWord("m_sT3[k].texFormat", t3.texFormat);
        return ImageKind::None;
    }
    if (t3.xRes <= 0 || t3.yRes <= 0 || t3.xRes > kMaxTextureSide || t3.yRes > kMaxTextureSide) {
        logMessage(1, "qv4_model_tex::loadData( ) - ERROR: texture %ld of %ld is %ld x %ld pixels - kept without an image",
                   static_cast<long>(k + 1), static_cast<long>(numTex), static_cast<long>(t3.xRes),
                   static_cast<long>(t3.yRes));
        return ImageKind::None;
    }
    const int64_t w = t3.xRes, h = t3.yRes;
    const int64_t needed = kind == ImageKind::RGBA ? 4 * w * h : dxtImageBytes(w, h, blockBytes);
    if (static_cast<int64_t>(data.size()) < needed) {
        logMessage(1, "qv4_model_tex::loadData( ) - ERROR: texture %ld of %ld holds %ld bytes, %ld x %ld pixels need "
                   "%ld - kept without an image", static_cast<long>(k + 1), static_cast<long>(numTex),
                   static_cast<long>(data.size()), static_cast<long>(w), static_cast<long>(h),
                   static_cast<long>(needed));
        return ImageKind::None;
    }
    // The upload takes exactly what the size needs; trailing bytes (further levels) stay unread.
    data.resize(static_cast<size_t>(needed));
    if (kind == ImageKind::RGBA) qv4SwapRedBlue(data.data(), w * h);
    return kind;
}

void uploadImage(ImageKind kind, const qv4_tex_type3& t3, const std::vector<uint8_t>& data, int32_t k, int32_t numTex) {
    const GLsizei size = static_cast<GLsizei>(data.size());
    switch (kind) {
    case ImageKind::DXT1:
        glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, t3.xRes, t3.yRes, 0, size, data.data());
        break;
    case ImageKind::DXT3:
        glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, t3.xRes, t3.yRes, 0, size, data.data());
        break;
    case ImageKind::RGBA:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t3.xRes, t3.yRes, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        break;
    case ImageKind::None:
        return;
    }
    // A refused upload is this texture's fault alone: drained here, it cannot end the viewer at
    // the next frame's error check.
    for (int i = 0; i < kGLErrorsPerCheck; ++i) {
        const GLenum code = glGetError();
        if (code == GL_NO_ERROR) break;
        logMessage(1, "qv4_model_tex::loadData( ) - ERROR: upload of texture %ld of %ld failed - openGL ERROR: %s",
                   static_cast<long>(k + 1), static_cast<long>(numTex), glErrorText(code));
    }
}

} // namespace

void qv4SwapRedBlue(uint8_t* pixels, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + 4 * i;
        const uint8_t b = p[0];
        p[0] = p[2];
        p[2] = b;
    }
}

void qv4_model_tex::deleteOwnTextures() {
    for (GLuint& id : glTexIDs) {
        if (id != 0) glDeleteTextures(1, &id);
        id = 0;
    }
}

int32_t qv4_model_tex::loadData(int32_t offsetT1, int32_t offsetT2, RecordReader& in, bool upload, QV4Load& load) {
    if (!in.isOpen()) return 0;
    m_sT3.clear();
    glTexIDs.clear();
    images.clear();
    const int64_t s = in.tell();
    if (!qv4ReadFixed(in, s + offsetT1, &type1, sizeof type1, kType1)) return 0;
    dumpTexType1(type1);
    if (!qv4ReadFixed(in, s + offsetT2, &type2, sizeof type2, kType2)) return 0;
    dumpTexType2(type2);

    const int32_t numTex = type2.numTex;
    int64_t r = s + offsetT2 + static_cast<int64_t>(type2.offsetType3);
    if (numTex < 0 || (numTex > 0 && !in.fits(r, numTex, 112))) {
        qv4LogRefusedBlock(kType3, in, r, numTex, 112);
        return 0;
    }
    // Per image: its type 3 record, its GL name, its kept pixels' vector and its texture object.
    const int64_t perImage = static_cast<int64_t>(sizeof(qv4_tex_type3) + sizeof(GLuint) + sizeof(std::vector<uint8_t>)) +
                             (upload ? kTextureObjectBytes : 0);
    if (!qv4Take(load.allowance, kType3, numTex, perImage)) return 0;
    m_sT3.resize(static_cast<size_t>(numTex));
    glTexIDs.assign(static_cast<size_t>(numTex), 0);
    if (!upload) images.resize(static_cast<size_t>(numTex));

    for (int32_t k = 0; k < numTex; ++k) {
        qv4_tex_type3& t3 = m_sT3[k];
        if (!qv4ReadFixed(in, r, &t3, sizeof t3, kType3)) {
            logMessage(1, "qv4_model_tex::loadData( ) - ERROR: Read failed on type3 struct %ld of %ld",
                           static_cast<long>(k + 1), static_cast<long>(numTex));
            deleteOwnTextures();
            return 0;
        }
        dumpTexType3(t3);
        const int64_t at = r + t3.offsetTexData;
        r += 112;
        std::vector<uint8_t> data;
        if (!qv4ReadBlock(in, at, t3.texDataSize, data, kImage, &load.allowance)) {
            logMessage(1, "qv4_model_tex::loadData( ) - ERROR: Read failed on image data for tex %ld of %ld",
                           static_cast<long>(k + 1), static_cast<long>(numTex));
            deleteOwnTextures();
            return 0;
        }

        GLuint id = 0;
        if (upload) {
            glGenTextures(1, &id);
            if (id == 0) {
                logMessage(1, "qv4_model_tex::loadData( ) - ERROR: Could not generate a texID for texture at "
                           "offset %ld", static_cast<long>(in.tell() - t3.offsetTexData));
                continue;
            }
            glTexIDs[k] = id;
            logMessage(1, "CHECK TEX: addr of texID = %ld   texID = %ld for k = %ld   - Actual texID = %ld",
                       static_cast<long>(reinterpret_cast<intptr_t>(glTexIDs.data())), static_cast<long>(glTexIDs[k]),
                       static_cast<long>(k), static_cast<long>(id));
            glBindTexture(GL_TEXTURE_2D, id);
        }
        logMessage(2, "Check FORMAT: %4.4s", FourChars(t3.texFormat).text);
        const ImageKind kind = decodeImage(t3, data, k, numTex);
        if (upload) {
            uploadImage(kind, t3, data, k, numTex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        } else if (kind != ImageKind::None) {
            images[k] = std::move(data);
        }
    }
    return qv4ClampCount(32 + 112 * static_cast<int64_t>(numTex));
}

int32_t qv4_model::loadTex(const char* path, RecordReader& in) {
    QV4Load load(in.size());
    return loadTex(path, in, load);
}

int32_t qv4_model::loadTex(const char* path, RecordReader& in, QV4Load& load) {
    if (!in.isOpen()) return 0;
    const int64_t s = in.tell();
    qv4_tex_header th{};
    if (checkedRead(&th, sizeof th, in, kTexHeader, 1) == -1) return 0;
    dumpTexHeader(th);
    int64_t count = 16;
    std::vector<int32_t> t1, t2;
    if (!qv4ReadBlock(in, in.tell(), th.numT1, t1, kT1, &load.allowance)) return 0;
    if (!qv4ReadBlock(in, s + 16 + 4 * static_cast<int64_t>(th.numT1), th.numT2, t2, kT2, &load.allowance)) return 0;
    count += 4 * static_cast<int64_t>(th.numT1) + 4 * static_cast<int64_t>(th.numT2);

    int32_t records = th.numT1;
    if (th.numT2 < th.numT1) {
        records = th.numT2;
        logMessage(1, "qv4_model::loadTex( ) - ERROR: %ld T2 offsets for %ld textures - reading %ld",
                   static_cast<long>(th.numT2), static_cast<long>(th.numT1), static_cast<long>(records));
    }
    if (!qv4Take(load.allowance, kT1, records, static_cast<int64_t>(sizeof(qv4_model_tex)))) return 0;
    texRecords.assign(static_cast<size_t>(records), qv4_model_tex{});
    numTexRecords = records;
    numGLTextures = 0;
    for (int32_t i = 0; i < records; ++i) {
        qv4_model_tex& rec = texRecords[i];
        in.seek(s);
        const int32_t read = rec.loadData(t1[i], t2[i], in, uploadTextures, load);
        if (read == 0) {
            if (load.textureFailures.allow())
                logMessage(1, "qv4_model::loadTex( ) - Couldn't read texture %ld of %ld", static_cast<long>(i + 1),
                           static_cast<long>(numTexRecords));
            // A placeholder keeps the numbering of the records after it.
            if (rec.glTexIDs.empty()) rec.glTexIDs.push_back(0);
        }
        numGLTextures += static_cast<int32_t>(rec.glTexIDs.size());
        count += read;
    }
    glTextures.clear();
    glTextures.reserve(static_cast<size_t>(numGLTextures));
    for (const qv4_model_tex& rec : texRecords) glTextures.insert(glTextures.end(), rec.glTexIDs.begin(), rec.glTexIDs.end());
    for (int32_t n = 0; n < numGLTextures; ++n)
        if (glTextures[n] != 0) g_texMgr.AddTexture(formatText("%s_%ld", path, static_cast<long>(n)), glTextures[n], 0);
    return qv4ClampCount(count);
}

void dumpTexHeader(const qv4_tex_header& h) {
    logMessage(1, " ]>==---==<[ QV4 Model Tex Header (size %ld) ]>==---==<[", 16L);
    dumpShort("h->numT1", h.numT1);
    dumpShort("h->numT2", h.numT2);
    dumpLong("h->f1_th", h.f1_th);
    dumpLong("h->f2_th", h.f2_th);
    dumpLong("h->f3_th", h.f3_th);
}

void dumpTexType1(const qv4_tex_type1& h) {
    logMessage(1, " ]>==---==<[ QV4 Model Tex Type 1 (size %ld) ]>==---==<[", 16L);
    dumpLong("h->xRes", h.xRes);
    dumpLong("h->yRes", h.yRes);
    dumpShort("h->flag1", h.flag1);
    dumpShort("h->flag2", h.flag2);
    dumpLong("h->f1_tt1", h.f1_tt1);
}

void dumpTexType2(const qv4_tex_type2& h) {
    logMessage(1, " ]>==---==<[ QV4 Model Tex Type 2 (size %ld) ]>==---==<[", 16L);
    dumpLong("h->marker", h.marker);
    dumpLong("h->numTex", h.numTex);
    dumpLong("h->f1_tt2", h.f1_tt2);
    dumpLong("h->offsetType3", h.offsetType3);
}

void dumpTexType3(const qv4_tex_type3& h) {
    logMessage(1, " ]>==---==<[ QV4 Model Tex Type 3 (size %ld) ]>==---==<[", 112L);
    int32_t w[28];
    std::memcpy(w, &h, sizeof w);
    static const char* const kNames[] = {
        "h->f1_tt3",      "h->f2_tt3",      "h->f3_tt3",      "h->f4_tt3",      "h->f5_tt3",      "h->f6_tt3",
        "h->f7_tt3",      "h->f8_tt3",      "h->xRes",        "h->yRes",        "h->texFormat",   "h->mipMapCount",
        "h->texDataSize", "h->mipMap1Size", "h->mipMap2Size", "h->mipMap3Size", "h->mipMap4Size", "h->mipMap5Size",
        "h->mipMap6Size", "h->numOffsets",  "h->offsetTexData", "h->mipMap1Off", "h->mipMap2Off", "h->mipMap3Off",
        "h->mipMap4Off",  "h->mipMap5Off",  "h->mipMap6Off",  "h->q1_tt3"};
    static_assert(sizeof kNames / sizeof kNames[0] == 28, "one name per long");
    for (int i = 0; i < 28; ++i) {
        dumpLong(kNames[i], w[i]);
        if (i == 10) logMessage(1, "Format Check: %4.4s\t0x%08x", FourChars(h.texFormat).text, h.texFormat);
    }
}

int saveTexture(const qv4_tex_type3& t3, uint8_t* pixels, const char* path) {
    const int64_t area = static_cast<int64_t>(t3.xRes) * t3.yRes;
    const int64_t components = area > 0 ? t3.texDataSize / area : 0;
    logMessage(1, "saveTexture:\n----------------------------------------------------------------------------"
               "\tTexData: W:%d H:%d  bytes:%ld  pixelDepth:%ld  components:%ld",
               static_cast<int16_t>(t3.xRes), static_cast<int16_t>(t3.yRes), static_cast<long>(area * components),
               static_cast<long>(8 * components), static_cast<long>(components));
    // The file holds what its 16-bit sides and a pixel of 1 to 4 bytes describe, and the pixels
    // must hold all of it.
    if (t3.xRes < 1 || t3.xRes > 32767 || t3.yRes < 1 || t3.yRes > 32767 || components < 1 || components > 4)
        return 0;
    tgaImage image = tgaDumpImage(pixels, static_cast<int16_t>(t3.xRes), static_cast<int16_t>(t3.yRes),
                                  static_cast<int>(components));
    return tgaSave(path, &image, 0, 0);
}
