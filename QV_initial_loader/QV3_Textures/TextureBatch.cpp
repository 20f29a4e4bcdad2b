#include "QV_initial_loader/QV3_Textures/TextureBatch.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Textures/TextureDumps.h"
#include "QV_initial_loader/QV3_Textures/TexturePixels.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {
constexpr int64_t kSubHeaderSize = sizeof(qv3_tex_sub_header);

// The bytes of the sub header at `at` that could be read (the rest of sub stays zero).
int64_t readSubHeader(RecordReader& in, int64_t at, qv3_tex_sub_header& sub) {
    sub = {};
    return in.seek(at) ? in.readBytes(&sub, kSubHeaderSize) : 0;
}
} // namespace

bool readTexSegment(RecordReader& in, int64_t batchPos, int32_t k, qv3_tex_sub_header& sub, int64_t& pixelPos,
                    TexSegmentStarts* known) {
    int64_t segment = batchPos + static_cast<int64_t>(sizeof(qv3_tex_batch_header));
    int32_t first = 0;
    if (known) {
        if (known->batchPos != batchPos || known->starts.empty()) {
            known->batchPos = batchPos;
            known->starts.assign(1, segment);
        }
        first = k > 0 ? static_cast<int32_t>(std::min<int64_t>(k, static_cast<int64_t>(known->starts.size()) - 1)) : 0;
        segment = known->starts[static_cast<size_t>(first)];
    }
    for (int32_t i = first; i < k; ++i) {
        const int64_t got = readSubHeader(in, segment, sub);
        if (got != kSubHeaderSize) {
            logMessage(1,
                       "SceneMap::loadTex:ERROR: Couldn't read enough bytes for texture header while iterating "
                       "through textures - texture #%d in (%d of %d bytes read)\nTry debug anyways...",
                       i, static_cast<int>(got), static_cast<int>(kSubHeaderSize));
            dumpTexSubHeader(sub);
            return false;
        }
        // Each segment must move the walk forward by at least its own header.
        if (sub.texHeaderSegSize < kSubHeaderSize) {
            logMessage(1, "SceneMap::loadTex:ERROR: Texture segment #%d has an invalid size (%ld) - walk stopped", i,
                       static_cast<long>(sub.texHeaderSegSize));
            dumpTexSubHeader(sub);
            return false;
        }
        segment += sub.texHeaderSegSize;
        if (known && static_cast<size_t>(i) + 1 == known->starts.size()) known->starts.push_back(segment);
    }
    const int64_t got = readSubHeader(in, segment, sub);
    if (got != kSubHeaderSize) {
        logMessage(1,
                   "SceneMap::loadTex:ERROR: Couldn't read enough bytes for actual used texture header (%d of "
                   "%d)\nTry debug anyways...",
                   static_cast<int>(got), static_cast<int>(kSubHeaderSize));
        dumpTexSubHeader(sub);
        return false;
    }
    if (o_debug) dumpTexSubHeader(sub);
    const int64_t extra = static_cast<int64_t>(sub.texHeaderSegSize) - sub.texSize;
    pixelPos = segment + (extra == kTexGapSegmentExtra ? kTexGapSegmentExtra : kSubHeaderSize);
    return true;
}

void fillCheckerboard(uint8_t* pixels, int32_t width, int32_t height, PixelOrder order) {
    const int red = order == PixelOrder::Upload ? 0 : 2;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = pixels + 4 * (static_cast<int64_t>(y) * width + x);
            p[0] = 0;
            p[1] = 0;
            p[2] = 0;
            p[red] = static_cast<uint8_t>(255 * (((y / 32) + (x / 32)) % 2));
            p[3] = 255;
        }
    }
}

bool texDecodable(const qv3_tex_sub_header& sub, int bpp) {
    if (bpp > 32 || bpp < 0) {
        logMessage(1, "SceneMap::loadTex:ERROR: Texture depth of %d bits is not supported", bpp);
        return false;
    }
    if (sub.width > kMaxTexSide || sub.height > kMaxTexSide) {
        logMessage(1, "SceneMap::loadTex:ERROR: Texture size %d x %d is beyond %d - not loaded",
                   static_cast<int>(sub.width), static_cast<int>(sub.height), static_cast<int>(kMaxTexSide));
        return false;
    }
    return true;
}

int64_t decodedTexBytes(const qv3_tex_sub_header& sub) { return static_cast<int64_t>(sub.width) * sub.height * 4; }

bool decodeTexPixels(RecordReader& in, const qv3_tex_sub_header& sub, int64_t pixelPos, int bpp,
                     TexConversion conversion, bool readPixels, TexPixels& bgra, PixelOrder* order) {
    // Only what is widened or made here can come out in the upload's order.
    const PixelOrder wanted = order ? *order : PixelOrder::Stored;
    if (order) *order = PixelOrder::Stored;
    bgra.clear();
    if (!texDecodable(sub, bpp)) return false;
    const int64_t pixels = static_cast<int64_t>(sub.width) * sub.height;
    try {
        bgra.resize(static_cast<size_t>(pixels * 4));   // not cleared: every byte is written below
    } catch (const std::bad_alloc&) {
        logMessage(1, "SceneMap::loadTex:ERROR: Unable to allocate memory for texture");
        return false;
    }

    const bool as16 = conversion == TexConversion::Scene ? bpp != 32 : bpp == 16;
    if (!readPixels) {
        // Bytes widened next are read as stored 16-bit values: they must be laid out as stored.
        const PixelOrder fill = as16 ? PixelOrder::Stored : wanted;
        fillCheckerboard(bgra.data(), sub.width, sub.height, fill);
        if (order) *order = fill;
    } else {
        const int64_t stored = pixels * bpp / 8;
        const int64_t got = in.seek(pixelPos) ? in.readBytes(bgra.data(), stored) : 0;
        if (got != stored) {
            // What was not there stays zero: black and transparent.
            logMessage(1, "SceneMap::loadTex:ERROR: Only read %ld of %ld bytes of texture pixels - the rest is zero",
                       static_cast<long>(got > 0 ? got : 0), static_cast<long>(stored));
        }
        // Zero from what was read on: up to what a conversion reads (it writes every byte), else
        // to the end.
        const int64_t from = got > 0 ? got : 0;
        const int64_t to = as16 ? 2 * pixels : conversion == TexConversion::Actor && bpp == 24 ? 3 * pixels : 4 * pixels;
        if (from < to) std::memset(bgra.data() + from, 0, static_cast<size_t>(to - from));
    }

    if (as16) {
        if (o_debug) logMessage(1, "sceneMap::loadTex - Converting texture w/ %d bpp", bpp);
        convert16To32InPlace(bgra.data(), pixels, wanted);
        if (order) *order = wanted;
    } else if (conversion == TexConversion::Actor && bpp == 24) {
        convert24To32InPlace(bgra.data(), pixels);
    }
    return true;
}

void flipImageHorizontal(int32_t width, int32_t height, uint8_t* pixels) {
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels) + static_cast<int64_t>(y) * width;
        for (int32_t x = 0; x < width / 2; ++x) std::swap(row[x], row[width - 1 - x]);
    }
}

void flipImageVertical(int32_t width, int32_t height, uint8_t* pixels) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int32_t y = 0; y < height / 2; ++y) {
        std::swap_ranges(pixels + y * rowBytes, pixels + (y + 1) * rowBytes,
                         pixels + static_cast<size_t>(height - 1 - y) * rowBytes);
    }
}
