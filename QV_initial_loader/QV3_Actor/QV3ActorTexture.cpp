#include <algorithm>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorLimits.h"
#include "QV_initial_loader/QV3_Textures/TextureDumps.h"
#include "QV_initial_loader/QV3_Textures/TextureBatch.h"
#include "QV_initial_loader/QV3_Textures/TexturePixels.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

bool QV3_Actor::loadTexPixels(int64_t batchOffset, int32_t index, RecordReader& file, qv3_tex_sub_header& sub,
                              std::vector<uint8_t>& bgra) {
    bgra.clear();
    sub = {};
    qv3_tex_batch_header batch{};
    const int64_t batchRead = file.seek(batchOffset) ? file.readBytes(&batch, sizeof batch) : 0;
    if (batchRead != static_cast<int64_t>(sizeof batch)) {
        logMessage(1, "QV3_Actor::loadTex:ERROR: Couldn't read enough bytes for texture batch header - index #%d (%ld of %d read)\nTry debug anyways...",
                   static_cast<int>(index), static_cast<long>(batchRead), 32);
        dumpTexBatchHeader(batch);
        return false;
    }
    if (o_debug) dumpTexBatchHeader(batch);
    if (index >= batch.numBatchedTex) {
        if (index >= dataHeader.totalModelTex) {
            logMessage(1, "SceneMap::loadTex:ERROR: Texture Number is out of range [%d of %ld]", static_cast<int>(index),
                       static_cast<long>(batch.numBatchedTex) - 1);
            return false;
        }
        logMessage(1, "QV3_Actor::loadTex - WARNING: TexIndex is out of range of batch Header(%d of %d) but is within range of model texture count (%d of %d)",
                   static_cast<int>(index), static_cast<int>(batch.numBatchedTex), static_cast<int>(index),
                   static_cast<int>(dataHeader.totalModelTex));
        if (index < 0 || static_cast<size_t>(index) >= texSeqData.size() || dataHeader.numTex == 0) {
            logMessage(1, "QV3_Actor::loadTex - ERROR: Texture %d has no texture pair to remap it through", static_cast<int>(index));
            return false;
        }
        // In 64 bits: the lowest texIndex modulo a texture count of -1 has no 32-bit remainder.
        index = static_cast<int32_t>(static_cast<int64_t>(texSeqData[static_cast<size_t>(index)].texIndex) %
                                     static_cast<int64_t>(dataHeader.numTex));
        logMessage(1, "\tSetting value to %d", static_cast<int>(index));
    } else if (index == -1) {
        logMessage(1, "SceneMap::loadTex - NOTE: There is a -1 texture index.  Assuming it is last texture in the alternate tex file");
        index = batch.numBatchedTex - 1;
    }

    int64_t pixelsAt = 0;
    if (!readTexSegment(file, batchOffset, index, sub, pixelsAt)) return false;
    const int64_t pixels = static_cast<int64_t>(sub.width) * sub.height;
    if (pixels == 0 || pixels > kMaxTexturePixels) {
        logMessage(1, "QV3_Actor::loadTex - ERROR: Texture size %d x %d cannot be decoded", static_cast<int>(sub.width),
                   static_cast<int>(sub.height));
        return false;
    }
    int bpp = sub.bpp;
    const int64_t ratio = sub.texSize / pixels;
    if (8 * ratio != bpp) {
        logMessage(1, "QV3_Actor - DATA ERROR: bpp = %d\ttexSize/(width*height) = %ld\n\tChanging bpp to %ld", bpp,
                   static_cast<long>(8 * ratio), static_cast<long>(8 * ratio));
        // No stored pixels, or more bytes a pixel than the decoded image holds.
        if (ratio <= 0 || ratio > 4) {
            logMessage(1, "QV3_Actor::loadTex - ERROR: A depth of %ld bits per pixel cannot be decoded", static_cast<long>(8 * ratio));
            return false;
        }
        bpp = static_cast<int>(8 * ratio);
    }
    if (!takeRecordsOrLog(loadBytes_, pixels, 4, "QV3_Actor::loadTex - Couldn't decode texture", 1)) return false;
    bgra.assign(static_cast<size_t>(pixels * 4), 0);
    const int64_t stored = pixels * bpp / 8;
    const int64_t got = file.seek(pixelsAt) ? file.readBytes(bgra.data(), stored) : 0;
    if (got != stored) {
        // What was not there stays zero: black and transparent.
        logMessage(1, "SceneMap::loadTex:ERROR: Only read %ld of %ld bytes of texture pixels - the rest is zero",
                   static_cast<long>(got), static_cast<long>(stored));
    }
    if (bpp == 16) {
        if (o_debug) logMessage(1, "sceneMap::loadTex - Converting texture w/ %d bpp", bpp);
        convert16To32InPlace(bgra.data(), pixels);
    } else if (bpp == 24) {
        convert24To32InPlace(bgra.data(), pixels);
    }
    return true;
}
