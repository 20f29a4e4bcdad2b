// The edition-4 texture section's reader: the records, their checks and the images decoded for
// upload; the GL half is QV4TextureUpload.cpp.
#include <cstring>
#include <string>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/Renderer/DxtSize.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "Kestrun/Tga/PixelOrder.h"
#include "QV_initial_loader/QV4_Loader/QV4Dumps.h"
#include "QV_initial_loader/QV4_Loader/QV4Limits.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV4_Loader/QV4TextureUpload.h"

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

// What the image can be uploaded as: its format known, its size above zero and its data at least
// what the format needs for it (format 21 swapped to red, green, blue, alpha on the way).
QV4ImageKind decodeImage(const qv4_tex_type3& t3, std::vector<uint8_t>& data, int32_t k, int32_t numTex) {
    QV4ImageKind kind = QV4ImageKind::None;
    int64_t blockBytes = 0;
    if (t3.texFormat == kDXT1) {
        logMessage(1, "In DXT1");
        kind = QV4ImageKind::DXT1;
        blockBytes = 8;
    } else if (t3.texFormat == kDXT3) {
        logMessage(1, "In DXT3");
        kind = QV4ImageKind::DXT3;
        blockBytes = 16;
    } else if (t3.texFormat == kQV4TexFormatUncompressed) {
        logMessage(1, "In Uncomp");
        kind = QV4ImageKind::RGBA;
    } else {
        logMessage(1, "qv4_texture::loadTex( ) - ERROR: Unsupported Texture Format: 0x%08x - %4.4s", t3.texFormat,
                   QV4FourChars(t3.texFormat).text);
        dumpWord("m_sT3[k].texFormat", t3.texFormat);
        return QV4ImageKind::None;
    }
    if (t3.xRes <= 0 || t3.yRes <= 0 || t3.xRes > kQV4MaxTextureSide || t3.yRes > kQV4MaxTextureSide) {
        logMessage(1, "qv4_model_tex::loadData( ) - ERROR: texture %ld of %ld is %ld x %ld pixels - kept without an image",
                   static_cast<long>(k + 1), static_cast<long>(numTex), static_cast<long>(t3.xRes),
                   static_cast<long>(t3.yRes));
        return QV4ImageKind::None;
    }
    const int64_t w = t3.xRes, h = t3.yRes;
    const int64_t needed = kind == QV4ImageKind::RGBA ? 4 * w * h : dxtImageBytes(w, h, blockBytes);
    if (static_cast<int64_t>(data.size()) < needed) {
        logMessage(1, "qv4_model_tex::loadData( ) - ERROR: texture %ld of %ld holds %ld bytes, %ld x %ld pixels need "
                   "%ld - kept without an image", static_cast<long>(k + 1), static_cast<long>(numTex),
                   static_cast<long>(data.size()), static_cast<long>(w), static_cast<long>(h),
                   static_cast<long>(needed));
        return QV4ImageKind::None;
    }
    // The upload takes exactly what the size needs; trailing bytes (further levels) stay unread.
    data.resize(static_cast<size_t>(needed));
    if (kind == QV4ImageKind::RGBA) swapRedBlue(data.data(), w * h);
    return kind;
}

} // namespace

void qv4_model_tex::deleteOwnTextures() {
    for (GLuint& id : glTexIDs) {
        if (id != 0) qv4DeleteTextures(&id, 1);
        id = 0;
    }
}

int32_t qv4_model_tex::loadData(int32_t offsetT1, int32_t offsetT2, RecordReader& in, bool upload, QV4Load& load) {
    if (!in.isOpen()) return 0;
    m_sT3.clear();
    glTexIDs.clear();
    images.clear();
    const int64_t s = in.tell();
    if (checkedReadAt(&type1, sizeof type1, in, s + offsetT1, kType1, 1) == -1) return 0;
    dumpTexType1(type1);
    if (checkedReadAt(&type2, sizeof type2, in, s + offsetT2, kType2, 1) == -1) return 0;
    dumpTexType2(type2);

    const int32_t numTex = type2.numTex;
    int64_t r = s + offsetT2 + static_cast<int64_t>(type2.offsetType3);
    // Per image: its type 3 record, its GL name, its kept pixels' vector and its texture object.
    const int64_t perImage = static_cast<int64_t>(sizeof(qv4_tex_type3) + sizeof(GLuint) + sizeof(std::vector<uint8_t>)) +
                             (upload ? kQV4TextureObjectBytes : 0);
    if (!claimTableOrLog(in, r, numTex, sizeof(qv4_tex_type3), perImage, &load.allowance, kType3, 1)) return 0;
    m_sT3.resize(static_cast<size_t>(numTex));
    glTexIDs.assign(static_cast<size_t>(numTex), 0);
    if (!upload) images.resize(static_cast<size_t>(numTex));

    for (int32_t k = 0; k < numTex; ++k) {
        qv4_tex_type3& t3 = m_sT3[k];
        if (checkedReadAt(&t3, sizeof t3, in, r, kType3, 1) == -1) {
            logMessage(1, "qv4_model_tex::loadData( ) - ERROR: Read failed on type3 struct %ld of %ld",
                           static_cast<long>(k + 1), static_cast<long>(numTex));
            deleteOwnTextures();
            return 0;
        }
        dumpTexType3(t3);
        const int64_t at = r + t3.offsetTexData;
        r += 112;
        std::vector<uint8_t> data;
        if (!readTableOrLog(in, at, t3.texDataSize, data, &load.allowance, kImage, 1)) {
            logMessage(1, "qv4_model_tex::loadData( ) - ERROR: Read failed on image data for tex %ld of %ld",
                           static_cast<long>(k + 1), static_cast<long>(numTex));
            deleteOwnTextures();
            return 0;
        }

        GLuint id = 0;
        if (upload) {
            id = qv4NewTexture();
            if (id == 0) {
                logMessage(1, "qv4_model_tex::loadData( ) - ERROR: Could not generate a texID for texture at "
                           "offset %ld", static_cast<long>(in.tell() - t3.offsetTexData));
                continue;
            }
            glTexIDs[k] = id;
            logMessage(1, "CHECK TEX: addr of texID = %ld   texID = %ld for k = %ld   - Actual texID = %ld",
                       static_cast<long>(reinterpret_cast<intptr_t>(glTexIDs.data())), static_cast<long>(glTexIDs[k]),
                       static_cast<long>(k), static_cast<long>(id));
            qv4BindTexture(id);
        }
        logMessage(2, "Check FORMAT: %4.4s", QV4FourChars(t3.texFormat).text);
        const QV4ImageKind kind = decodeImage(t3, data, k, numTex);
        if (upload) {
            qv4UploadImage(kind, t3, data, k, numTex);
        } else if (kind != QV4ImageKind::None) {
            images[k] = std::move(data);
        }
    }
    return qv4ByteCount(32 + 112 * static_cast<int64_t>(numTex));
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
    if (!readTableOrLog(in, in.tell(), th.numT1, t1, &load.allowance, kT1, 1)) return 0;
    if (!readTableOrLog(in, s + 16 + 4 * static_cast<int64_t>(th.numT1), th.numT2, t2, &load.allowance, kT2, 1)) return 0;
    count += 4 * static_cast<int64_t>(th.numT1) + 4 * static_cast<int64_t>(th.numT2);

    int32_t records = th.numT1;
    if (th.numT2 < th.numT1) {
        records = th.numT2;
        logMessage(1, "qv4_model::loadTex( ) - ERROR: %ld T2 offsets for %ld textures - reading %ld",
                   static_cast<long>(th.numT2), static_cast<long>(th.numT1), static_cast<long>(records));
    }
    if (!takeRecordsOrLog(load.allowance, records, sizeof(qv4_model_tex), kT1, 1)) return 0;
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
    return qv4ByteCount(count);
}

