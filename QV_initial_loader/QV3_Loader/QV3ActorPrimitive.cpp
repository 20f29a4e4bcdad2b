#include <algorithm>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV3_Loader/QV3ActorDump.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

namespace {

// A short read of count elements: how many whole ones arrived.
template <class T>
bool readElements(RecordReader& file, std::vector<T>& out, int64_t count, int64_t& got) {
    got = 0;
    if (count < 0) return false;
    if (file.readArray(out, count)) {
        got = count;
        return true;
    }
    const int64_t bytes = file.lastError() == RecordReader::kErrorDoesNotFit ? std::max<int64_t>(file.remaining(), 0)
                                                                            : file.lastCount();
    got = std::min<int64_t>(bytes / static_cast<int64_t>(sizeof(T)), count);
    return false;
}

// Sequence values at or above the matrix count fold back into it; false when there is nothing
// to fold into.
bool foldSequence(std::vector<int16_t>& values, int32_t count, int set) {
    for (size_t k = 0; k < values.size(); ++k) {
        const int v = values[k];
        if (v < count) continue;
        if (count <= 0) {
            logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Seq Set %d, Index %d names a matrix, but the model has none",
                       set, static_cast<int>(k));
            return false;
        }
        const int folded = v % count;
        logMessage(1, "******\n** WARNING: Seq Set %d, Index %d out of range (%d of %d) - Setting to %d\n******", set,
                   static_cast<int>(k), v, static_cast<int>(count), folded);
        values[k] = static_cast<int16_t>(folded);
    }
    return true;
}

bool indicesInRange(const model_primitive& p) {
    const uint32_t verts = static_cast<uint32_t>(p.numVerts());
    return std::all_of(p.indices.begin(), p.indices.end(), [verts](uint32_t i) { return i < verts; });
}

} // namespace

int QV3_Actor::loadModelPrimitive(int64_t position, model_primitive& prim, RecordReader& file) {
    prim = model_primitive();
    model_vertex_header& h = prim.header;
    if (!file.readAt(position, h)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read model_vertex_header (%d of %d bytes read)",
                   static_cast<int>(file.lastCount()), 160);
        return 0;
    }
    int64_t got = 0;
    const int64_t altCount = static_cast<int64_t>(h.numAltSeq) * 3;
    if (!readElements(file, prim.altSeq1, altCount, got)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read enough alt seq Data (%d of %d elements read)",
                   static_cast<int>(got), static_cast<int>(altCount));
        prim = model_primitive();
        return 0;
    }
    const int64_t seq1Count = (static_cast<int64_t>(h.offsetSeq2) - h.offsetSeq1) / 2;
    if (!readElements(file, prim.seqData1, seq1Count, got)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read enough seq 1 Data (%d of %d elements read)",
                   static_cast<int>(got), static_cast<int>(seq1Count));
        prim = model_primitive();
        return 0;
    }
    if (!foldSequence(prim.seqData1, dataHeader.numMatSet1, 1)) {
        prim = model_primitive();
        return 0;
    }
    const int64_t seq2Count = (static_cast<int64_t>(h.offsetTexIndex) - h.offsetSeq2) / 2;
    if (!readElements(file, prim.seqData2, seq2Count, got)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read enough seq 2 Data (%d of %d elements read)",
                   static_cast<int>(got), static_cast<int>(seq2Count));
        prim = model_primitive();
        return 0;
    }
    if (!foldSequence(prim.seqData2, dataHeader.numMatSet2, 2)) {
        prim = model_primitive();
        return 0;
    }
    const int64_t texAt = position + h.offsetTexIndex;
    if (!file.readAt(texAt, prim.texNum)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read texture number from offset %ld (%d read): %s",
                   static_cast<long>(texAt), 0, file.lastErrorText());
        prim = model_primitive();
        return 0;
    }
    int32_t constants[4] = {};
    if (!file.seek(position + h.offsetVertConst) || !file.readExact(constants, sizeof constants)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read constant data at end of model_primitive(%d of %d bytes read): %s",
                   static_cast<int>(file.lastCount()), 16, file.lastErrorText());
        prim = model_primitive();
        return 0;
    }
    prim.always8372234_1 = constants[0];
    prim.always2044_1 = constants[1];
    prim.always97_1 = constants[2];
    prim.f1 = constants[3];

    if (h.numVerts <= 0) {
        logMessage(1, "QV3_Actor::loadModelPrimtive - TERMINAL ERROR: Unsupported Vertex Type - %d vertices", static_cast<int>(h.numVerts));
        prim = model_primitive();
        return 0;
    }
    const int64_t vertSize = (static_cast<int64_t>(h.vertSectionSize) - h.vertHeaderSize) / h.numVerts;
    if (vertSize != 48 && vertSize != 32) {
        logMessage(1, "QV3_Actor::loadModelPrimtive - TERMINAL ERROR: Unsupported Vertex Type - Size %d", static_cast<int>(vertSize));
        prim = model_primitive();
        return 0;
    }
    prim.vertSize = static_cast<int32_t>(vertSize);
    const int64_t vertAt = position + h.vertHeaderSize;
    const bool vertsRead = file.seek(vertAt) && (vertSize == 48 ? readElements(file, prim.verts48, h.numVerts, got)
                                                                : readElements(file, prim.verts32, h.numVerts, got));
    if (!vertsRead) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read verticies (%d of %d bytes read): %s",
                   static_cast<int>(got * vertSize), static_cast<int>(vertSize * h.numVerts), file.lastErrorText());
        prim = model_primitive();
        return 0;
    }
    if (!readElements(file, prim.indices, h.numIndex, got)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read Indicies (%d of %d bytes read): %s",
                   static_cast<int>(got * 4), static_cast<int>(static_cast<int64_t>(h.numIndex) * 4), file.lastErrorText());
        prim = model_primitive();
        return 0;
    }
    prim.indicesInRange = indicesInRange(prim);
    if (!prim.indicesInRange) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Strip indices reach past the %d vertices - the primitive is not drawn",
                   static_cast<int>(h.numVerts));
    }
    if (o_debug) {
        dumpModelPrimitive(prim);
        logMessage(1, "********************************* TEXTURE LOAD PORTION ****************************");
    }
    if (!obtainTexture(prim, file)) {
        prim = model_primitive();
        return 0;
    }
    if (o_debug) {
        logMessage(2, "\tnumAltSeq %2ld   q1,q2,q3 %5ld %5ld %5ld  numFloatSet %ld  always1s %ld,%ld  numsAtEnd %7ld  %4ld  %2ld   f1 %ld  texModify %ld",
                   static_cast<long>(h.numAltSeq), static_cast<long>(h.q1), static_cast<long>(h.q2), static_cast<long>(h.q3),
                   static_cast<long>(h.numFloatSets), static_cast<long>(h.always1_1), static_cast<long>(h.always1_2),
                   static_cast<long>(prim.always8372234_1), static_cast<long>(prim.always2044_1),
                   static_cast<long>(prim.always97_1), static_cast<long>(prim.f1), static_cast<long>(prim.texModify));
    }
    return 1;
}

// The texture a primitive's pair names, shared by name with every primitive and later load that
// names it too. False only when the model cannot name a texture at all (no texture count).
bool QV3_Actor::obtainTexture(model_primitive& prim, RecordReader& file) {
    if (prim.texNum < 0 || static_cast<size_t>(prim.texNum) >= texSeqData.size()) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Texture number %d is outside the %d texture pairs - no texture",
                   static_cast<int>(prim.texNum), static_cast<int>(texSeqData.size()));
        return true;
    }
    if (dataHeader.numTex == 0) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: The model has a texture count of 0");
        return false;
    }
    const qv3_tex_seq& pair = texSeqData[static_cast<size_t>(prim.texNum)];
    const int32_t texIndex = static_cast<int16_t>(pair.texIndex & 0xFFFF) % dataHeader.numTex;
    prim.texModify = pair.texModifier;
    char name[48];
    std::snprintf(name, sizeof name, "%ld_%d", static_cast<long>(modelOffset), static_cast<int>(texIndex));
    const int64_t batch = static_cast<int64_t>(modelOffset) + baseHeader.texOffset;
    if (textures_ == ActorTextures::DecodeOnly) {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> rgba;
        if (!loadTexPixels(batch, texIndex, file, width, height, rgba)) {
            logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't load texture %s", name);
        }
        return true;
    }
    prim.texture = g_texMgr.GetTexture(name);
    if (prim.texture != 0) return true;
    prim.texture = loadTex(batch, name, texIndex, file);
    if (prim.texture != 0) {
        g_texMgr.AddTexture(name, prim.texture, 0);
    } else {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't load texture %s", name);
    }
    return true;
}
