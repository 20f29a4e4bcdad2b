#include <algorithm>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorDumps.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorLimits.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

namespace {

constexpr const char* kLoadPrimitive = "QV3_Actor::loadModelPrimitive";

bool indicesInRange(const model_primitive& p) {
    const uint32_t verts = static_cast<uint32_t>(p.numVerts());
    return std::all_of(p.indices.begin(), p.indices.end(), [verts](uint32_t i) { return i < verts; });
}

// A failed primitive keeps what its header and scalars said, for the dump that follows; only its
// arrays go.
void dropArrays(model_primitive& p) {
    p.altSeq1.clear();
    p.seqData1.clear();
    p.seqData2.clear();
    p.verts48.clear();
    p.verts32.clear();
    p.indices.clear();
}

} // namespace

// Sequence values at or above the matrix count fold back into it; false when there is nothing
// to fold into.
bool QV3_Actor::foldSequence(std::vector<int16_t>& values, int32_t count, int set) {
    for (size_t k = 0; k < values.size(); ++k) {
        const int v = values[k];
        if (v < count) continue;
        if (count <= 0) {
            logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Seq Set %d, Index %d names a matrix, but the model has none",
                       set, static_cast<int>(k));
            return false;
        }
        const int folded = v % count;
        if (repeatedLines_.allow()) {
            logMessage(1, "******\n** WARNING: Seq Set %d, Index %d out of range (%d of %d) - Setting to %d\n******", set,
                       static_cast<int>(k), v, static_cast<int>(count), folded);
        }
        values[k] = static_cast<int16_t>(folded);
    }
    return true;
}

int QV3_Actor::loadModelPrimitive(int64_t position, model_primitive& prim, RecordReader& file) {
    prim = model_primitive();
    model_vertex_header& h = prim.header;
    if (!file.readAt(position, h)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read model_vertex_header (%ld of %d bytes read)",
                   static_cast<long>(file.lastCount()), 160);
        return 0;
    }
    auto fail = [&prim] {
        dropArrays(prim);
        return 0;
    };
    // The elements lines count whole elements.
    auto shortElements = [](TableRead result, const char* what, int64_t got, int64_t each, int64_t wanted) {
        if (result != TableRead::Short) return;
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read enough %s (%ld of %ld elements read)", what,
                   static_cast<long>(got / each), static_cast<long>(wanted));
    };
    int64_t got = 0;
    const int64_t altCount = static_cast<int64_t>(h.numAltSeq) * 3;
    TableRead read = readModelTable(file, file.tell(), prim.altSeq1, altCount, got, kLoadPrimitive, "alt seq Data");
    if (read != TableRead::Whole) {
        shortElements(read, "alt seq Data", got, 2, altCount);
        return fail();
    }
    const int64_t seq1Count = (static_cast<int64_t>(h.offsetSeq2) - h.offsetSeq1) / 2;
    read = readModelTable(file, file.tell(), prim.seqData1, seq1Count, got, kLoadPrimitive, "seq 1 Data");
    if (read != TableRead::Whole) {
        shortElements(read, "seq 1 Data", got, 2, seq1Count);
        return fail();
    }
    if (!foldSequence(prim.seqData1, dataHeader.numMatSet1, 1)) return fail();
    const int64_t seq2Count = (static_cast<int64_t>(h.offsetTexIndex) - h.offsetSeq2) / 2;
    read = readModelTable(file, file.tell(), prim.seqData2, seq2Count, got, kLoadPrimitive, "seq 2 Data");
    if (read != TableRead::Whole) {
        shortElements(read, "seq 2 Data", got, 2, seq2Count);
        return fail();
    }
    if (!foldSequence(prim.seqData2, dataHeader.numMatSet2, 2)) return fail();
    if (paletteSize(prim) > kMaxPaletteEntries) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: The primitive names %ld palette matrices, more than its bone bytes address (%d)",
                   static_cast<long>(paletteSize(prim)), static_cast<int>(kMaxPaletteEntries));
        return fail();
    }
    const int64_t texAt = position + h.offsetTexIndex;
    if (!file.readAt(texAt, prim.texNum)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read texture number from offset %ld (%d read): %s",
                   static_cast<long>(texAt), 0, file.lastErrorText());
        return fail();
    }
    int32_t constants[4] = {};
    if (!file.seek(position + h.offsetVertConst) || !file.readExact(constants, sizeof constants)) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read constant data at end of model_primitive(%ld of %d bytes read): %s",
                   static_cast<long>(file.lastCount()), 16, file.lastErrorText());
        return fail();
    }
    prim.always8372234_1 = constants[0];
    prim.always2044_1 = constants[1];
    prim.always97_1 = constants[2];
    prim.f1 = constants[3];

    if (h.numVerts <= 0) {
        logMessage(1, "QV3_Actor::loadModelPrimtive - TERMINAL ERROR: Unsupported Vertex Type - %d vertices", static_cast<int>(h.numVerts));
        return fail();
    }
    const int64_t vertSize = (static_cast<int64_t>(h.vertSectionSize) - h.vertHeaderSize) / h.numVerts;
    if (vertSize != 48 && vertSize != 32) {
        logMessage(1, "QV3_Actor::loadModelPrimtive - TERMINAL ERROR: Unsupported Vertex Type - Size %ld", static_cast<long>(vertSize));
        return fail();
    }
    prim.vertSize = static_cast<int32_t>(vertSize);
    const int64_t vertAt = position + h.vertHeaderSize;
    read = vertSize == 48 ? readModelTable(file, vertAt, prim.verts48, h.numVerts, got, kLoadPrimitive, "verticies")
                          : readModelTable(file, vertAt, prim.verts32, h.numVerts, got, kLoadPrimitive, "verticies");
    if (read != TableRead::Whole) {
        if (read == TableRead::Short) {
            logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read verticies (%ld of %ld bytes read): %s",
                       static_cast<long>(got), static_cast<long>(vertSize * h.numVerts), file.lastErrorText());
        }
        return fail();
    }
    read = readModelTable(file, file.tell(), prim.indices, h.numIndex, got, kLoadPrimitive, "Indicies");
    if (read != TableRead::Whole) {
        if (read == TableRead::Short) {
            logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read Indicies (%ld of %ld bytes read): %s",
                       static_cast<long>(got), static_cast<long>(h.numIndex) * 4, file.lastErrorText());
        }
        return fail();
    }
    prim.indicesInRange = indicesInRange(prim);
    if (!prim.indicesInRange && repeatedLines_.allow()) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Strip indices reach past the %d vertices - the primitive is not drawn",
                   static_cast<int>(h.numVerts));
    }
    if (o_debug) {
        dumpModelPrimitive(prim);
        logMessage(1, "********************************* TEXTURE LOAD PORTION ****************************");
    }
    if (!obtainTexture(prim, file)) return fail();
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
        if (repeatedLines_.allow()) {
            logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Texture number %d is outside the %d texture pairs - no texture",
                       static_cast<int>(prim.texNum), static_cast<int>(texSeqData.size()));
        }
        return true;
    }
    if (dataHeader.numTex == 0) {
        logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: The model has a texture count of 0");
        return false;
    }
    const qv3_tex_seq& pair = texSeqData[static_cast<size_t>(prim.texNum)];
    const int32_t texIndex = static_cast<int32_t>(static_cast<int64_t>(static_cast<int16_t>(pair.texIndex & 0xFFFF)) %
                                                  static_cast<int64_t>(dataHeader.numTex));
    prim.texModify = pair.texModifier;
    char name[48];
    std::snprintf(name, sizeof name, "%ld_%d", static_cast<long>(modelOffset), static_cast<int>(texIndex));
    if (textures_ == ActorTextures::Upload) {
        prim.texture = g_texMgr.GetTexture(name);
        if (prim.texture != 0) return true;
    }
    if (!textureTries_.take(1)) {
        if (textureTries_.refusals() == 1)
            logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: %d textures tried in this load - texture %s and later ones are not loaded",
                       static_cast<int>(kMaxActorTextureTries), name);
        return true;
    }
    const int64_t batch = static_cast<int64_t>(modelOffset) + baseHeader.texOffset;
    bool decoded = false;
    if (textures_ == ActorTextures::DecodeOnly) {
        std::vector<uint8_t> bgra;
        qv3_tex_sub_header sub{};
        decoded = loadTexPixels(batch, texIndex, file, sub, bgra);
    } else {
        prim.texture = loadTex(batch, name, texIndex, file);
        if (prim.texture != 0) g_texMgr.AddTexture(name, prim.texture, 0);
        decoded = prim.texture != 0;
    }
    if (!decoded) logMessage(1, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't load texture %s", name);
    return true;
}
