#include <cstdlib>
#include <string>
#include <unordered_set>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/FormatText.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "QV_initial_loader/QV3_Textures/TextureDumps.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/QV3_Textures/TextureBatch.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

constexpr int32_t kLocalTextures = 3;
constexpr int32_t kManyTexturesItem = 1;
constexpr int32_t kOneTextureItem = 2;
// Texture-only items are searched from the first record at least this large.
constexpr int32_t kTextureItemMinSize = 0x10000;

bool isTextureItem(const qv3_tex_batch_header& b, const qv3_scene_tex_header& tex) {
    if (b.texBatchSegMarker != -1 || b.texBatchHeaderSize != 32 || (b.f1 != 0 && b.f2 != 0)) return false;
    if (tex.texNumLoc == kManyTexturesItem) return b.numBatchedTex > tex.texNum && b.numBatchedTex > 1;
    return tex.texNumLoc == kOneTextureItem && b.numBatchedTex == 1;
}

} // namespace

// The registry name: local textures are the scene's own, texture-only items are shared. A name
// that could not be had is not tried again in the same load.
void SceneMap::selectTexture(RecordReader& file, const qv3_scene_tex_header& tex) {
    const std::string name = tex.texNumLoc == kLocalTextures
                                 ? formatText("%ld_%d_%d", static_cast<long>(sceneOffset), tex.texNumLoc, tex.texNum)
                                 : formatText("%d_%d", tex.texNumLoc, tex.texNum);
    curTexID = decodeOnly ? 0 : g_texMgr.GetTexture(name);
    if (curTexID != 0 || failedTextures_.count(name) != 0) return;
    curTexID = loadTex(file, tex);
    if (curTexID != 0) {
        g_texMgr.AddTexture(name, curTexID, 0);
    } else {
        // Without an upload every name counts as tried.
        failedTextures_.insert(name);
    }
    if (o_debug) logMessage(1, "loadScene - CurTexID is %ud", curTexID);
}

// Where the batch lies and which of its textures the selector means. False when the search
// failed (logged). record is the index record searched out, -1 for the scene's own batch.
bool SceneMap::findTextureBatch(RecordReader& file, qv3_scene_tex_header& tex, int64_t& batchPos, int64_t& k,
                                int32_t& record) {
    record = -1;
    if (tex.texNumLoc != kLocalTextures) {
        k = tex.texNum;
        if (allowance_->searchesRefused()) return false;
        // An index that cannot be read counts as one with no records.
        static const qv3_arc_index kNoRecords;
        const qv3_arc_index* held = archive_->readIndex();
        const qv3_arc_index& index = held ? *held : kNoRecords;
        int32_t n = 0;
        while (n < index.count() && index.records[static_cast<size_t>(n)].size < kTextureItemMinSize) ++n;
        // The index and one batch header per record from the first large one.
        if (!allowance_->takeSearchReads(static_cast<int64_t>(index.count()) + (index.count() - n))) return false;
        int64_t nearest = -1;
        // Every texture item of a sound archive is a candidate of its own and writes its line;
        // further records naming an item already seen are only counted.
        std::unordered_set<int32_t> candidateItems;
        RepeatedLines repeatedItems;
        auto closeCandidates = [&repeatedItems] {
            logRepeatedLinesClosing(repeatedItems, "SceneMap::loadTex", "records naming a texture item again", 1);
        };
        for (; n < index.count(); ++n) {
            const qv3_arc_index_record& r = index.records[static_cast<size_t>(n)];
            qv3_tex_batch_header b{};
            const int64_t got = file.seek(r.offset) ? file.readBytes(&b, sizeof b) : 0;
            if (got != static_cast<int64_t>(sizeof b)) {
                logMessage(1,
                           "SceneMap::loadTex:ERROR: Couldn't read enough bytes for texture header in alternate tex "
                           "file path - index #%d (%d of %d read)\nTry debug anyways...",
                           n, static_cast<int>(got), static_cast<int>(sizeof b));
                dumpTexBatchHeader(b);
                closeCandidates();
                return false;
            }
            if (!isTextureItem(b, tex)) continue;
            if (candidateItems.insert(r.offset).second || repeatedItems.allow())
                logMessage(1, "NOTE: Index %d - Offset %ld  - Size %ld fits the correct size for just textures", n,
                           static_cast<long>(r.offset), static_cast<long>(r.size));
            const int64_t distance = std::llabs(static_cast<int64_t>(r.offset) - sceneOffset);
            if (nearest < 0 || distance < nearest) {
                nearest = distance;
                record = n;
                batchPos = r.offset;
            }
        }
        closeCandidates();
        if (record >= 0) return true;
        const int64_t substitute = static_cast<int64_t>(tex.texNum) + mainHeader.maybeLocalTexBaseIndex;
        logMessage(1, "ERROR: Couldn't find a correct texture segment.  Substituting texture number %ld (%d)",
                   static_cast<long>(substitute), tex.texNum);
        tex.texNumLoc = kLocalTextures;
        tex.texNum = static_cast<int32_t>(static_cast<uint32_t>(substitute));
    }
    if (localTexBase == -1) {
        localTexBase = tex.texNum;
        if (mainHeader.maybeLocalTexBaseIndex != localTexBase) {
            logMessage(1, "ERROR: Local Tex Base Index Does NOT Match: baseInd - %ld\t1st Tex - %ld",
                       static_cast<long>(mainHeader.maybeLocalTexBaseIndex), static_cast<long>(tex.texNum));
            mainHeader.maybeLocalTexBaseIndex = static_cast<uint16_t>(localTexBase & 0xFFFF);
        }
    }
    k = static_cast<int64_t>(tex.texNum) - mainHeader.maybeLocalTexBaseIndex;
    batchPos = static_cast<int64_t>(sceneOffset) + mainHeader.texSegOffset;
    return true;
}

GLuint SceneMap::loadTex(RecordReader& file, const qv3_scene_tex_header& texHeader) {
    qv3_scene_tex_header tex = texHeader;
    int64_t batchPos = 0;
    int64_t k = 0;
    int32_t record = -1;
    if (!findTextureBatch(file, tex, batchPos, k, record)) return 0;

    qv3_tex_batch_header batch{};
    const int64_t got = file.seek(batchPos) ? file.readBytes(&batch, sizeof batch) : 0;
    if (got != static_cast<int64_t>(sizeof batch)) {
        logMessage(1,
                   "SceneMap::loadTex:ERROR: Couldn't read enough bytes for texture batch header in alternate tex file "
                   "path - index #%d (%d of %d read)\nTry debug anyways...",
                   record, static_cast<int>(got), static_cast<int>(sizeof batch));
        dumpTexBatchHeader(batch);
        return 0;
    }
    if (o_debug) dumpTexBatchHeader(batch);
    if (k >= batch.numBatchedTex) {
        logMessage(1, "SceneMap::loadTex:ERROR: Texture Number is out of range [%ld of %ld]", static_cast<long>(k),
                   static_cast<long>(batch.numBatchedTex) - 1);
        return 0;
    }
    if (tex.texNum == -1) {
        logMessage(1,
                   "SceneMap::loadTex - NOTE: There is a -1 texture index.  Assuming it is last texture in the "
                   "alternate tex file");
        k = batch.numBatchedTex - 1;
    }
    if (k < 0) k = 0;

    // The segments walked before texture k, and its own.
    if (!allowance_->takeSearchReads(k + 1)) return 0;
    qv3_tex_sub_header sub{};
    int64_t pixelPos = 0;
    if (!readTexSegment(file, batchPos, static_cast<int32_t>(k), sub, pixelPos, &segments_)) return 0;
    if (!texDecodable(sub, sub.bpp) || !allowance_->takeTextureBytes(decodedTexBytes(sub))) return 0;
    TexPixels pixels;
    // Widened straight into the upload's order unless the texture is dumped in the stored one.
    PixelOrder order = dumpScene ? PixelOrder::Stored : PixelOrder::Upload;
    if (!decodeTexPixels(file, sub, pixelPos, sub.bpp, TexConversion::Scene, texHeader.texRenderModifier != 0, pixels,
                         &order))
        return 0;
    if (decodeOnly) return 0;
    const long offset = sceneOffset;
    return uploadTexture(
        pixels.data(), sub,
        [offset](GLuint id) { return dumpScene ? formatText("%ld_%d.tga", offset, static_cast<int>(id)) : std::string(); },
        order);
}
