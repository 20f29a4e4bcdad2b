// The edition-4 model file's reader: the section table, the model section and its primitives'
// walk, then the texture section (QV4Textures.cpp).
#include "QV_initial_loader/QV4_Loader/QV4Model.h"

#include <exception>
#include <string>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Dumps.h"
#include "QV_initial_loader/QV4_Loader/QV4Limits.h"
#include "QV_initial_loader/QV4_Loader/QV4TextureUpload.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

constexpr const char* kNumOffsets = "qv4_model::loadData() - Could not read num offsets";
constexpr const char* kOffsets = "qv4_model::loadData() - Could not read offsets";
constexpr const char* kBaseHead = "qv4_model::loadDataAux() - Could not read base model head";
constexpr const char* kPrims = "qv4_model::loadDataAux( ) - ERROR: Couldn't allocate the primitives";

int16_t lowHalf(uint32_t type) { return static_cast<int16_t>(type & 0xffffu); }
int16_t highHalf(uint32_t type) { return static_cast<int16_t>(type >> 16); }

// The first two shorts of a texture section are numT1 and numT2: equal, or numT1 0.
bool looksLikeTextures(uint32_t type) {
    return lowHalf(type) == highHalf(type) || lowHalf(type) == 0;
}

} // namespace

qv4_model::qv4_model(const char* path) {
    clear();
    loadData(path);
}

void qv4_model::clear() {
    prims.clear();
    primsLoaded = false;
    texRecords.clear();
    glTextures.clear();
    animMatrices.clear();
    hasAnim = 0;
    numAnimMatrices = 0;
    drawFailureLogged = false;
}

void qv4_model::release() {
    prims.clear();
    prims.shrink_to_fit();
    if (!glTextures.empty() && uploadTextures) qv4DeleteTextures(glTextures.data(), numGLTextures);
    glTextures.shrink_to_fit();
    texRecords.clear();
    texRecords.shrink_to_fit();
    animMatrices.shrink_to_fit();
    clear();
}

int32_t qv4_model::loadData(const char* path) {
    if (!path) return 0;
    logMessage(2, "\nFilename = %s", path);
    RecordReader in;
    if (!in.open(path)) {
        logMessage(1, "qv4_model::loadData( %s ) - ERROR: Couldn't open file - REASON: %s", path, in.lastErrorText());
        return 0;
    }
    return loadFrom(in, path);
}

int32_t qv4_model::loadFrom(RecordReader& in, const char* path) {
    // Nothing a file asks for may end the viewer: memory it cannot have fails this load only.
    try {
        return loadSections(in, path);
    } catch (const std::exception& e) {
        logMessage(1, "qv4_model::loadData( %s ) - ERROR: Couldn't load the model - REASON: %s", path, e.what());
        if (glTextures.empty() && uploadTextures)
            for (qv4_model_tex& rec : texRecords) rec.deleteOwnTextures();
        release();
        return 0;
    }
}

int32_t qv4_model::loadSections(RecordReader& in, const char* path) {
    logMessage(1, "qv4_model::loadData( %s ) - Loading file...", path);
    QV4Load load(in.size());
    int32_t count = 0;
    if (checkedRead(&count, 4, in, kNumOffsets, 1) == -1) return 0;
    logMessage(1, "qv4_model::loadData 1");
    std::vector<int32_t> offsets;
    if (!readTableOrLog(in, 4, count, offsets, &load.allowance, kOffsets, 1)) return 0;
    logMessage(1, "--qv4_model-------------------[ Total Offsets: %ld ]--", static_cast<long>(count));

    // Each walk lists every entry it reads.
    uint32_t type = 0;
    auto readType = [&](int32_t i) {
        if (!in.seek(offsets[i]) || in.readBytes(&type, 4) != 4) {
            logMessage(1, "qv4_model::loadData( ) - ERROR: Couldn't read section type for section %ld of %ld - REASON: %s",
                       static_cast<long>(i), static_cast<long>(count), in.lastErrorText());
            release();
            return false;
        }
        logMessage(1, "\tSect %ld\tOff: %ld\tType: 0x%08x\t\ttex detect: [ %d %d ]", static_cast<long>(i),
                   static_cast<long>(offsets[i]), type, lowHalf(type), highHalf(type));
        return true;
    };

    for (int32_t i = 0; i < count; ++i)
        if (!readType(i)) return 0;

    int32_t model = -1;
    for (int32_t i = 0; i < count && model < 0; ++i) {
        if (!readType(i)) return 0;
        if (type == kQV4ModelSectionType) model = i;
    }
    logMessage(1, "qv4_model::loadData 3");
    if (model < 0) {
        logMessage(1, "qv4_model::loadData( %s ) - ERROR: Couldn't find a model file - No section had type 0xffff0003",
                   path);
        return 0;
    }
    in.seek(offsets[model]);
    const int32_t modelBytes = loadDataAux(in, load);
    if (modelBytes == 0) {
        logMessage(1, "qv4_model::loadData( %s ) - ERROR: Couldn't load model at offset %ld - Offset Index %ld", path,
                   static_cast<long>(offsets[model]), static_cast<long>(model));
        release();
        return 0;
    }

    int32_t textures = count - 1;
    for (int32_t i = 0; i < count; ++i) {
        if (!readType(i)) return 0;
        if (i == count - 1 || looksLikeTextures(type)) {
            textures = i;
            break;
        }
    }
    in.seek(offsets[textures]);
    const int32_t textureBytes = loadTex(path, in, load);
    logRepeatedLinesClosing(load.textureFailures, formatText("qv4_model::loadData( %s )", path).c_str(),
                            "textures that could not be read", 1);
    if (textureBytes == 0) {
        logMessage(1, "qv4_model::loadData( %s ) - ERROR: Couldn't load textures at offset %ld - Offset Index %ld", path,
                   static_cast<long>(offsets[textures]), static_cast<long>(textures));
        release();
        return 0;
    }
    validateForDraw();
    return qv4ByteCount(static_cast<int64_t>(modelBytes) + textureBytes);
}

int32_t qv4_model::loadDataAux(RecordReader& in) {
    QV4Load load(in.size());
    return loadDataAux(in, load);
}

int32_t qv4_model::loadDataAux(RecordReader& in, QV4Load& load) {
    if (!in.isOpen()) return 0;
    const int64_t s = in.tell();
    release();
    if (checkedRead(&header, sizeof header, in, kBaseHead, 1) == -1) return 0;
    if (o_debug) dumpModelHeader(header);
    const int32_t skeleton = dynamic.loadData(static_cast<int32_t>(s), &header, in, &load.allowance);
    if (skeleton == 0) {
        logMessage(1, "qv4_model::loadDataAux( ) - Could not load model dynamic header");
        return 0;
    }
    if (o_debug) dynamic.dump(header);
    int64_t count = 128 + static_cast<int64_t>(skeleton);

    // Every primitive is at least its header long, so the count is bounded by the bytes left.
    const int64_t first = s + header.offsetVertSects;
    if (!claimTableOrLog(in, first, header.numVertSects, sizeof(qv4_prim_header),
                         sizeof(qv4_vertex_prim), &load.allowance, kPrims, 1))
        return 0;
    prims.resize(static_cast<size_t>(header.numVertSects));
    primsLoaded = true;
    in.seek(first);
    int32_t i = 0;
    for (; i < header.numVertSects && count < header.offsetAltVertSects; ++i) {
        if (o_debug)
            logMessage(1, "\n-------------------- P R I M I T I V E   %ld   O F   %ld  --------------------\n\n(off %ld )",
                       static_cast<long>(i + 1), static_cast<long>(header.numVertSects), static_cast<long>(in.tell()));
        const int32_t read = prims[i].loadData(in, load);
        if (read == 0) {
            logMessage(1, "qv4_model::loadDataAux( ) - ERROR: Couldn't load prim %ld of %ld at offset %ld",
                       static_cast<long>(i), static_cast<long>(header.numVertSects), static_cast<long>(in.tell()));
            return 0;
        }
        count += read;
    }
    logMessage(1, "qv4_model::loadDataAux - 3");
    if (i < header.numVertSects && count > header.offsetAltVertSects)
        logMessage(1, "qv4_model::loadDataAux( ) - ERROR: Read a total of %ld bytes, but expected %ld bytes at prim %ld of %ld",
                   static_cast<long>(count), static_cast<long>(header.offsetAltVertSects), static_cast<long>(i),
                   static_cast<long>(header.numVertSects));
    return qv4ByteCount(count);
}
