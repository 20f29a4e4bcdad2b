#pragma once
// An edition-2 map load's work done minimally: its bytes read, its indices widened. And a loaded
// edition-2 level as a list of minimal draws: the ranges the renderer draws, in its
// order, with its state (texturing, blending on for static ranges, a tri range's own blend
// function, the alpha test that looking up a texture with alpha turns on for the rest of its
// primitive), each material's texture looked up once here rather than per frame.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2Limits.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2PrimitiveKind.h"
#include "benchmarks/reference/ArrayDraw.h"

// Reads the bytes a map load needs, as minimally as a program that knows the layout: one open,
// one uncleared buffer of the file's size, one read of the file header and the long behind it,
// and one of the records behind the texture section it names (the whole file when it has none).
// use, when given, takes the buffer (the file's bytes at their offsets) before it is freed. The
// bytes read.
inline size_t readMapRecords(const char* path, const std::function<void(const uint8_t* file)>& use = nullptr) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return 0;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    size_t got = 0;
    if (size >= 36) {
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(size)]);
        if (::pread(fd, bytes.get(), 36, 0) == 36) {
            got = 36;
            uint32_t marker = 0, texDataSize = 0;
            std::memcpy(&marker, bytes.get() + 32, 4);
            std::memcpy(&texDataSize, bytes.get() + 20, 4);
            const off_t from = marker == 0x19990901u && 32 + static_cast<off_t>(texDataSize) <= size ? 32 + texDataSize : 36;
            const size_t want = static_cast<size_t>(size - from);
            if (::pread(fd, bytes.get() + from, want, from) == static_cast<ssize_t>(want)) got += want;
        }
        if (got > 0 && use) use(bytes.get());
    }
    ::close(fd);
    return got;
}

// Where one primitive's 16-bit indices lie in its map file, and how many.
struct QV2IndexTable {
    int64_t at;
    int64_t count;
};

// Every primitive's index table, found once from a load of the file held in pieces: its
// primitives' vertex bytes lie in the reader's buffer, and a primitive's indices follow the last of
// its vertex groups.
inline std::vector<QV2IndexTable> qv2IndexTables(const char* path) {
    RecordReader in;
    QV2_MapLoader map;
    if (!in.open(path) || !in.holdInPieces(kQV2ReadPieceBytes) || !in.seek(0)) return {};
    const uint8_t* file = in.view(1);
    if (!file || map.LoadMapFrom(in, path) == 0) return {};
    std::vector<QV2IndexTable> tables;
    const auto add = [&](const auto& prim) {
        const uint8_t* end = nullptr;
        for (const QV2MapBytes* v : {&prim.m_pVerts20, &prim.m_pVerts24, &prim.m_pVerts32, &prim.m_pVerts36})
            if (!v->empty() && v->data() + v->size() > end) end = v->data() + v->size();
        if (end && prim.m_lNumIndices <= (in.size() - (end - file)) / 2) tables.push_back({end - file, prim.m_lNumIndices});
    };
    for (const QV2_MapPrimitiveVar& prim : map.m_pVarPrims) add(prim);
    for (const QV2_MapPrimitiveStatic& prim : map.m_pStaticPrims) add(prim);
    return tables;
}

// What the load keeps of the indices, minimally: each primitive's indices widened from the bytes
// read into a new array of 32 bits, kept until the next read (whose arrays replace them, the old
// ones freed first, as a load frees the map it replaces).
class WidenedIndices {
public:
    explicit WidenedIndices(std::vector<QV2IndexTable> tables) : tables_(std::move(tables)) { arrays_.reserve(tables_.size()); }
    size_t tables() const { return tables_.size(); }
    void widen(const uint8_t* file) {
        arrays_.clear();
        for (const QV2IndexTable& t : tables_) {
            std::unique_ptr<uint32_t[]> wide(new uint32_t[static_cast<size_t>(t.count)]);
            const uint8_t* narrow = file + t.at;
            for (int64_t i = 0; i < t.count; ++i) {
                uint16_t v;
                std::memcpy(&v, narrow + 2 * i, sizeof v);
                wide[static_cast<size_t>(i)] = v;
            }
            arrays_.push_back(std::move(wide));
        }
    }

private:
    std::vector<QV2IndexTable> tables_;
    std::vector<std::unique_ptr<uint32_t[]>> arrays_;
};

namespace qv2mapref {

// The texture of a range's material; false where the renderer draws nothing. The lookup turns
// the alpha test on for a texture with alpha: alpha then holds its reference value.
inline bool rangeTexture(const QV2_MapLoader& map, int32_t texNum, GLuint& texture, GLfloat& alpha) {
    if (texNum < 0 || static_cast<size_t>(texNum) >= map.m_pUnknownData.size()) return false;
    const uint16_t id = map.m_pUnknownData[static_cast<size_t>(texNum)].id;
    if (id == 0) return false;
    char key[32];
    std::snprintf(key, sizeof key, "%15ld", static_cast<long>(id));
    glDisable(GL_ALPHA_TEST);
    texture = g_qv2TexIndex.GetTex(key, true);
    if (glIsEnabled(GL_ALPHA_TEST)) glGetFloatv(GL_ALPHA_TEST_REF, &alpha);
    glDisable(GL_ALPHA_TEST);
    return true;
}

inline void setAlphaTest(ArrayDraw& d, GLfloat alpha) {
    d.alphaTest = alpha >= 0.0f;
    d.alphaRef = alpha;
}

template <class Range>
ArrayDraw rangeArrays(const QV2_MapPrimitive<Range>& prim, int32_t vertexSet, GLuint texture) {
    const int32_t stride = prim.m_vertexSizes.pVertexSizes[static_cast<size_t>(vertexSet)].sizeVertex;
    int32_t count = 0;
    const uint8_t* base = prim.vertsOfStride(stride, &count)->data();
    ArrayDraw d;
    d.texture = texture;
    d.positionStride = stride;
    d.positions = base;
    d.texCoordStride = stride;
    d.texCoords = base + stride - 8;
    return d;
}

} // namespace qv2mapref

inline void appendQV2MapDraws(const QV2_MapLoader& map, std::vector<ArrayDraw>& draws) {
    using namespace qv2mapref;
    for (const QV2_MapPrimitiveVar& prim : map.m_pVarPrims) {
        if (!qv2GroupDrawn(prim.m_lGroup)) continue;
        int64_t r = 0;
        size_t unit = 0;
        bool stop = false;
        GLfloat alpha = -1.0f;   // until the end of the primitive
        for (const qv2_map_prim_variable_range& range : prim.m_pTexRanges) {
            GLuint texture = 0;
            const bool material = rangeTexture(map, range.texNum, texture, alpha);
            for (const qv2_map_tri_ranges& tri : range.pTriRanges) {
                if (tri.primType != 1 && tri.primType != 3) {
                    stop = true;
                    break;
                }
                if (material && unit < prim.m_drawable.size() && prim.m_drawable[unit]) {
                    ArrayDraw d = rangeArrays(prim, range.vertexSet, texture);
                    d.mode = tri.primType == 1 ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
                    d.count = tri.numIndicies;
                    d.indices = prim.m_plIndices.data() + r;
                    d.blend = d.setBlendFunc = tri.q1_mtr != 0;
                    setAlphaTest(d, alpha);
                    draws.push_back(d);
                }
                r += tri.numIndicies;
                ++unit;
            }
            if (stop) break;
        }
    }
    for (const QV2_MapPrimitiveStatic& prim : map.m_pStaticPrims) {
        if (!qv2GroupDrawn(prim.m_lGroup)) continue;
        int64_t r = 0;
        GLfloat alpha = -1.0f;
        for (size_t i = 0; i < prim.m_pTexRanges.size(); ++i) {
            const qv2_map_prim_static_ranges& range = prim.m_pTexRanges[i];
            GLuint texture = 0;
            const bool material = rangeTexture(map, range.texNum, texture, alpha);
            if (range.primType < 3) break;
            if (material && prim.m_drawable[i]) {
                ArrayDraw d = rangeArrays(prim, range.vertexSet, texture);
                d.blend = true;
                setAlphaTest(d, alpha);
                if (range.primType == 3) {
                    d.mode = GL_TRIANGLES;
                    d.count = 3 * range.numPrims;
                    d.indices = prim.m_plIndices.data() + r;
                    draws.push_back(d);
                } else {
                    d.count = range.primType;
                    for (int32_t k = 0; k < range.numPrims; ++k) {
                        d.indices = prim.m_plIndices.data() + r + static_cast<int64_t>(k) * range.primType;
                        draws.push_back(d);
                    }
                }
            }
            r += qv2StaticRangeIndices(range);
        }
    }
}
