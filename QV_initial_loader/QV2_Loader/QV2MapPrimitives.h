#pragma once
// The two primitive kinds of an edition-2 map: static primitives (lists and strips by range)
// and variable primitives (ranges of tri ranges). Each owns its ranges, its vertex-size table,
// one vertex array per stride and its indices widened to 32 bits; copies are deep but for the
// vertex bytes shared with a map file's buffer, which never change.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/UnclearedArray.h"
#include "QV_initial_loader/QV2_Loader/QV2MapRecords.h"
#include "QV_initial_loader/QV2_Loader/QV2Limits.h"

// A primitive's vertex bytes: those of a map file held in pieces, shared with its buffer where they
// lie (their only copy is the file's read), or else a copy of their own, read into whole and so
// never cleared first. Either way they do not change once read.
class QV2MapBytes {
public:
    const uint8_t* data() const { return shared_ ? shared_.get() : owned_.data(); }
    size_t size() const { return shared_ ? sharedSize_ : owned_.size(); }
    bool empty() const { return size() == 0; }
    void clear() {
        shared_.reset();
        sharedSize_ = 0;
        owned_.clear();
    }
    // The next `bytes` bytes of a reader that holds its file in pieces, shared, and the reader moved
    // past them; false (nothing changed) for another reader or bytes it cannot give.
    bool share(RecordReader& in, int64_t bytes) {
        std::shared_ptr<const uint8_t> at = in.share(bytes);
        if (!at || !in.seek(in.tell() + bytes)) return false;
        clear();
        shared_ = std::move(at);
        sharedSize_ = static_cast<size_t>(bytes);
        return true;
    }
    // The copy of its own, for a read into whole.
    UnclearedArray<uint8_t>& own() {
        clear();
        return owned_;
    }
    friend bool operator==(const QV2MapBytes& a, const QV2MapBytes& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }

private:
    std::shared_ptr<const uint8_t> shared_;
    size_t sharedSize_ = 0;
    UnclearedArray<uint8_t> owned_;
};
// Widened into whole, so never cleared first.
using QV2MapIndices = UnclearedArray<uint32_t>;

// One variable range and its tri ranges.
struct qv2_map_prim_variable_range {
    int32_t texNum = 0;
    int32_t vertexSet = 0;
    int32_t numTriRanges = 0;
    std::vector<qv2_map_tri_ranges> pTriRanges;

    // Bytes read (12 + 8 x numTriRanges); -1 on failure. The allowance, when given, bounds what may
    // be read since `allowanceFrom` (a position).
    int64_t LoadTexRange(RecordReader& in, LoadAllowance* allowance = nullptr, int64_t allowanceFrom = 0);
};

// The vertex-size table.
struct qv2_map_vertex_sizes {
    int32_t sizeVertexData = 0;
    int32_t numVertexSizes = 0;
    std::vector<qv2_vertex_size_data> pVertexSizes;

    // Bytes read (8 + 12 x numVertexSizes); -1 on failure.
    int64_t LoadVertexSizes(RecordReader& in, LoadAllowance* allowance = nullptr, int64_t allowanceFrom = 0);
};

template <class Range>
class QV2_MapPrimitive {
public:
    // Bytes read from the reader's position; 0 on failure. The projected size is only reported;
    // the allowance, when given, bounds what the primitive may read.
    int64_t LoadPrimitive(RecordReader& in, long projectedSize, LoadAllowance* allowance = nullptr);
    // Draws the primitive with the map's material table of materialCount records.
    void RenderPrimitive(const qv2_map_unknown_data* materials, int32_t materialCount);
    // Frees the ranges, the vertex arrays and the indices; the vertex-size table stays.
    void release();

    // The vertex array of a stride (20, 24, 32, 36) and its count; null for another stride.
    const QV2MapBytes* vertsOfStride(int32_t stride, int32_t* count) const;

    qv2_map_prim_base_header m_primHeader{};
    int32_t m_lNumTexRanges = 0;
    std::vector<Range> m_pTexRanges;
    qv2_map_vertex_sizes m_vertexSizes;
    int32_t m_lGroup = 0;
    bool m_bFirstRender = true;
    int32_t m_lNumVerts32 = 0, m_lNumVerts20 = 0, m_lNumVerts36 = 0, m_lNumVerts24 = 0;
    int32_t m_lNumIndices = 0;
    QV2MapBytes m_pVerts32, m_pVerts20, m_pVerts36, m_pVerts24;
    QV2MapIndices m_plIndices;
    // Per draw (static range or variable tri range), in file order: whether its vertex set and
    // indices lie inside what was read. Found once at load; the others are skipped.
    std::vector<uint8_t> m_drawable;

private:
    // The indices one draw (static range or variable tri range) takes, in file order: from the
    // running offset, how many (-1: none that make sense), the vertices of its set (-1: no set).
    struct IndexRun {
        int64_t first;
        int64_t count;
        int32_t verts;
        long range;      // its range, from 1, for the log line
        int32_t largest; // the largest index it takes, found while the indices are read
    };

    int64_t loadRanges(RecordReader& in, long off, LoadAllowance* allowance);
    bool loadVertexGroups(RecordReader& in, long off, int64_t& bytes, LoadAllowance* allowance);
    bool loadIndices(RecordReader& in, long off, int64_t& bytes, LoadAllowance* allowance, std::vector<IndexRun>& runs);
    // Widens count file indices from index `at` (narrow: their bytes) into m_plIndices, and gives
    // every run from `run` on that takes some of them its largest; run ends at the first run that
    // goes on past them.
    void widenAndScan(const uint8_t* narrow, int64_t at, int64_t count, std::vector<IndexRun>& runs, size_t& run);
    // Up to the first range that ends the draw.
    std::vector<IndexRun> planRuns() const;
    int32_t vertsOfSet(int32_t vertexSet) const;
    void markDrawable(const std::vector<IndexRun>& runs);
};

using QV2_MapPrimitiveStatic = QV2_MapPrimitive<qv2_map_prim_static_ranges>;
using QV2_MapPrimitiveVar = QV2_MapPrimitive<qv2_map_prim_variable_range>;

// The groups the draw switches select (the renderer's group filter).
bool qv2GroupDrawn(int32_t group);

template <>
void QV2_MapPrimitiveStatic::RenderPrimitive(const qv2_map_unknown_data* materials, int32_t materialCount);
template <>
void QV2_MapPrimitiveVar::RenderPrimitive(const qv2_map_unknown_data* materials, int32_t materialCount);
