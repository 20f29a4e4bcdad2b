#include "Kestrun/GLProc/glProcTable.h"

#include <algorithm>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Tga/Tga.h"
#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV3_Loader/QV3ActorDump.h"
#include "QV_initial_loader/QV3_Loader/TextureBatch.h"
#include "QV_initial_loader/QV3_Loader/TexturePixels.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"

namespace {

// A decoded texture larger than this is refused (4096 x 4096).
constexpr int64_t kMaxTexturePixels = int64_t{1} << 24;

void saveActorTexture(const char* path, std::vector<uint8_t>& bgra, int32_t width, int32_t height) {
    tgaImage image = tgaDumpImage(bgra.data(), width, height, 4);
    tgaSave(path, &image, false, false);
}

} // namespace

bool QV3_Actor::loadTexPixels(int64_t batchOffset, int32_t index, RecordReader& file, int32_t& width, int32_t& height,
                              std::vector<uint8_t>& bgra) {
    qv3_tex_batch_header batch{};
    if (!file.seek(batchOffset) || file.readBytes(&batch, sizeof batch) != static_cast<int64_t>(sizeof batch)) {
        logMessage(1, "QV3_Actor::loadTex:ERROR: Couldn't read enough bytes for texture batch header - index #%d (%d of %d read)\nTry debug anyways...",
                   static_cast<int>(index), static_cast<int>(file.lastCount()), 32);
        dumpTexBatchHeader(batch);
        return false;
    }
    if (o_debug) dumpTexBatchHeader(batch);
    if (index >= batch.numBatchedTex) {
        if (index >= dataHeader.totalModelTex) {
            logMessage(1, "SceneMap::loadTex:ERROR: Texture Number is out of range [%d of %d]", static_cast<int>(index),
                       static_cast<int>(batch.numBatchedTex - 1));
            return false;
        }
        logMessage(1, "QV3_Actor::loadTex - WARNING: TexIndex is out of range of batch Header(%d of %d) but is within range of model texture count (%d of %d)",
                   static_cast<int>(index), static_cast<int>(batch.numBatchedTex), static_cast<int>(index),
                   static_cast<int>(dataHeader.totalModelTex));
        if (index < 0 || static_cast<size_t>(index) >= texSeqData.size() || dataHeader.numTex == 0) {
            logMessage(1, "QV3_Actor::loadTex - ERROR: Texture %d has no texture pair to remap it through", static_cast<int>(index));
            return false;
        }
        index = texSeqData[static_cast<size_t>(index)].texIndex % dataHeader.numTex;
        logMessage(1, "\tSetting value to %d", static_cast<int>(index));
    } else if (index == -1) {
        logMessage(1, "SceneMap::loadTex - NOTE: There is a -1 texture index.  Assuming it is last texture in the alternate tex file");
        index = batch.numBatchedTex - 1;
    }

    const int64_t base = batchOffset + 32;
    int64_t skip = 0;
    qv3_tex_sub_header sub{};
    for (int32_t i = 0; i < index; ++i) {
        if (!file.seek(base + skip) || file.readBytes(&sub, sizeof sub) != static_cast<int64_t>(sizeof sub)) {
            logMessage(1, "SceneMap::loadTex:ERROR: Couldn't read enough bytes for texture header while iterating through textures - texture #%d in (%d of %d bytes read)\nTry debug anyways...",
                       static_cast<int>(i), static_cast<int>(file.lastCount()), 96);
            dumpTexSubHeader(sub);
            return false;
        }
        // Each segment holds at least its sub header, so the walk moves on and ends.
        if (sub.texHeaderSegSize < static_cast<int32_t>(sizeof sub)) {
            logMessage(1, "QV3_Actor::loadTex - ERROR: Texture #%d has a segment size of %d", static_cast<int>(i),
                       static_cast<int>(sub.texHeaderSegSize));
            return false;
        }
        skip += sub.texHeaderSegSize;
    }
    if (!file.seek(base + skip) || file.readBytes(&sub, sizeof sub) != static_cast<int64_t>(sizeof sub)) {
        logMessage(1, "SceneMap::loadTex:ERROR: Couldn't read enough bytes for actual used texture header (%d of %d)\nTry debug anyways...",
                   static_cast<int>(file.lastCount()), 96);
        dumpTexSubHeader(sub);
        return false;
    }
    if (o_debug) dumpTexSubHeader(sub);
    const int64_t pixelsAt = static_cast<int64_t>(sub.texHeaderSegSize) - sub.texSize == kTexGapSegmentExtra
                                 ? base + skip + kTexGapSegmentExtra
                                 : base + skip + static_cast<int64_t>(sizeof sub);
    width = sub.width;
    height = sub.height;
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (pixels == 0 || pixels > kMaxTexturePixels) {
        logMessage(1, "QV3_Actor::loadTex - ERROR: Texture size %d x %d cannot be decoded", static_cast<int>(width),
                   static_cast<int>(height));
        return false;
    }
    int bpp = sub.bpp;
    const int64_t ratio = sub.texSize / pixels;
    if (8 * ratio != bpp) {
        logMessage(1, "QV3_Actor - DATA ERROR: bpp = %d\ttexSize/(width*height) = %d\n\tChanging bpp to %d", bpp,
                   static_cast<int>(8 * ratio), static_cast<int>(8 * ratio));
        if (ratio < 0 || ratio > 4) {
            logMessage(1, "QV3_Actor::loadTex - ERROR: A depth of %d bits per pixel cannot be decoded", static_cast<int>(8 * ratio));
            return false;
        }
        bpp = static_cast<int>(8 * ratio);
    }
    const int64_t stored = pixels * bpp / 8;
    if (!file.seek(pixelsAt) || !file.fits(pixelsAt, stored, 1)) {
        logMessage(1, "QV3_Actor::loadTex - ERROR: The texture's %ld bytes reach past the archive", static_cast<long>(stored));
        return false;
    }
    bgra.assign(static_cast<size_t>(pixels * 4), 0);
    if (!file.readExact(bgra.data(), stored)) {
        logMessage(1, "QV3_Actor::loadTex - ERROR: Couldn't read the texture's pixels: %s", file.lastErrorText());
        return false;
    }
    if (bpp == 16) {
        if (o_debug) logMessage(1, "sceneMap::loadTex - Converting texture w/ %d bpp", bpp);
        convert16To32InPlace(bgra.data(), pixels);
    } else if (bpp == 24) {
        convert24To32InPlace(bgra.data(), pixels);
    } else if (bpp != 32) {
        // Depths without a pixel format give an image of zeros.
        std::fill(bgra.begin(), bgra.end(), 0);
    }
    return true;
}

uint32_t QV3_Actor::loadTex(int64_t batchOffset, const char* name, int32_t index, RecordReader& file) {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!loadTexPixels(batchOffset, index, file, width, height, pixels)) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) {
        logMessage(1, "SceneMap::loadTex: ERROR: Couldn't generate more textures!!!!! glGenTextures returned %d as the tex ID", 0);
        return 0;
    }
    if (o_dumpmeshdata) {
        char path[64];
        std::snprintf(path, sizeof path, "%s.tga", name);
        saveActorTexture(path, pixels, width, height);
    }
    swapRedBlue(pixels.data(), static_cast<int64_t>(width) * height);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // One texture the driver refuses costs that texture only, not the viewer.
    if (clearGLErrors(2155, "QV3_Loader", "actor texture upload") != GL_NO_ERROR || glGetError() != GL_NO_ERROR) {
        logMessage(1, "QV3_Actor::loadTex - ERROR: OpenGL refused texture %s", name);
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}
