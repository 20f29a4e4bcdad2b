#include "QV_initial_loader/QV2_Loader/QV2MapPrimitives.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "Kestrun/RecordReader/TableRead.h"
#include "QV_initial_loader/QV2_Loader/QV2Log.h"
#include "QV_initial_loader/QV2_Loader/QV2PrimitiveKind.h"
#include "QV_initial_loader/QV2_Loader/QV2Dumps.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

// Whether count records of `each` bytes lie in the data at the reader's position and within the
// allowance (counted from allowanceFrom); otherwise reason names the bound that refused them.
// The map charges its allowance once per primitive, for every byte the primitive read (the loader
// spends it after the primitive), so a table here is weighed against what is left less what the
// primitive read so far, not taken.
bool readable(const RecordReader& in, int64_t count, int64_t each, LoadAllowance* allowance, int64_t allowanceFrom,
              const char*& reason) {
    if (claimTable(in, in.tell(), count, each, each, nullptr) != TableRead::Whole) {
        reason = kQV2CountRefused;
        return false;
    }
    if (allowance && !allowance->allows(count * each, in.tell() - allowanceFrom)) {
        reason = kQV2AllowanceRefused;
        return false;
    }
    return true;
}

// count records into out when readable; otherwise the reason and the bytes of the read that
// arrived (none when a bound refused it).
template <class R, class Allocator>
bool readRecords(RecordReader& in, std::vector<R, Allocator>& out, int64_t count, LoadAllowance* allowance, int64_t allowanceFrom,
                 const char*& reason, long& got) {
    out.clear();
    got = 0;
    if (!readable(in, count, sizeof(R), allowance, allowanceFrom, reason)) return false;
    if (readTable(in, in.tell(), count, out) == TableRead::Whole) return true;
    got = static_cast<long>(in.lastCount());
    reason = in.lastErrorText();
    return false;
}

// Vertex bytes as readRecords reads records: shared with the reader's buffer where it holds the
// file in pieces, else a copy of their own.
bool readRecords(RecordReader& in, QV2MapBytes& out, int64_t count, LoadAllowance* allowance, int64_t allowanceFrom,
                 const char*& reason, long& got) {
    out.clear();
    got = 0;
    if (!readable(in, count, 1, allowance, allowanceFrom, reason)) return false;
    return out.share(in, count) || readRecords(in, out.own(), count, allowance, allowanceFrom, reason, got);
}

// A wanted size for a log line: a negative count wants nothing.
long wantedBytes(int64_t count, int64_t each) { return count > 0 ? static_cast<long>(count * each) : 0L; }

} // namespace

int64_t qv2_map_prim_variable_range::LoadTexRange(RecordReader& in, LoadAllowance* allowance, int64_t allowanceFrom) {
    const long off = static_cast<long>(in.tell());
    qv2_map_tri_header header{};
    if (!in.read(header)) {
        QV2_LOG_ERROR("qv2_map_prim_variable_range::LoadTexRange( off: %ld ) - ERROR: Couldn't read qv2_map_tri_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, static_cast<int>(in.lastCount()), static_cast<int>(sizeof header), in.lastErrorText());
        return -1;
    }
    texNum = header.texNum;
    vertexSet = header.vertexSet;
    numTriRanges = header.numTriRanges;
    const char* reason = nullptr;
    long got = 0;
    if (!readRecords(in, pTriRanges, numTriRanges, allowance, allowanceFrom, reason, got)) {
        QV2_LOG_ERROR("qv2_map_prim_variable_range::LoadTexRange( off: %ld ) - ERROR: Couldn't read qv2_map_tri_ranges - %ld total (%ld of %ld bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, static_cast<long>(numTriRanges), got, wantedBytes(numTriRanges, 8), reason);
        pTriRanges.clear();
        return -1;
    }
    for (int32_t i = 0; o_debug && i < numTriRanges; ++i) {
        const qv2_map_tri_ranges& t = pTriRanges[i];
        if ((t.primType != 1 && t.primType != 3) || t.q1_mtr != 0)
            logMessage(3, "qv2_map_prim_variable_range::LoadTexRange( off: %ld ) - CHECK: Values for variable range %ld of %ld different from norm:\n\t\tprimType: %d\n\t\tq1_mtr  : %d",
                       off, static_cast<long>(i + 1), static_cast<long>(numTriRanges), t.primType, t.q1_mtr);
    }
    return 12 + 8 * static_cast<int64_t>(numTriRanges);
}

int64_t qv2_map_vertex_sizes::LoadVertexSizes(RecordReader& in, LoadAllowance* allowance, int64_t allowanceFrom) {
    const long off = static_cast<long>(in.tell());
    qv2_vertex_size_header header{};
    if (!in.read(header)) {
        QV2_LOG_ERROR("qv2_map_vertex_sizes::LoadVertexSizes( off: %ld ) - ERROR: Couldn't read qv2_vertex_size_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, static_cast<int>(in.lastCount()), static_cast<int>(sizeof header), in.lastErrorText());
        return -1;
    }
    sizeVertexData = header.sizeVertexData;
    numVertexSizes = header.numVertexSizes;
    const char* reason = nullptr;
    long got = 0;
    if (!readRecords(in, pVertexSizes, numVertexSizes, allowance, allowanceFrom, reason, got)) {
        QV2_LOG_ERROR("qv2_map_vertex_sizes::LoadVertexSizes( off: %ld ) - ERROR: Couldn't read qv2_vertex_size_data (%ld of %ld bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, got, wantedBytes(numVertexSizes, 12), reason);
        pVertexSizes.clear();
        return -1;
    }
    return 8 + 12 * static_cast<int64_t>(numVertexSizes);
}

template <class Range>
const QV2MapBytes* QV2_MapPrimitive<Range>::vertsOfStride(int32_t stride, int32_t* count) const {
    switch (stride) {
    case 20: *count = m_lNumVerts20; return &m_pVerts20;
    case 24: *count = m_lNumVerts24; return &m_pVerts24;
    case 32: *count = m_lNumVerts32; return &m_pVerts32;
    case 36: *count = m_lNumVerts36; return &m_pVerts36;
    default: *count = 0; return nullptr;
    }
}

template <class Range>
void QV2_MapPrimitive<Range>::release() {
    m_pTexRanges.clear();
    m_pVerts32.clear();
    m_pVerts20.clear();
    m_pVerts36.clear();
    m_pVerts24.clear();
    m_plIndices.clear();
    m_drawable.clear();
}

template <>
int64_t QV2_MapPrimitiveStatic::loadRanges(RecordReader& in, long off, LoadAllowance* allowance) {
    if (!in.read(m_lNumTexRanges)) {
        QV2_LOG_ERROR("QV2_MapPrimitiveStatic::LoadPrimitive( off: %ld ) - ERROR: Couldn't read m_lNumTexRanges (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, static_cast<int>(in.lastCount()), 4, in.lastErrorText());
        return -1;
    }
    const char* reason = nullptr;
    long got = 0;
    if (!readRecords(in, m_pTexRanges, m_lNumTexRanges, allowance, off, reason, got)) {
        // The ranges are 16-byte records: the bytes of the one that was cut.
        QV2_LOG_ERROR("QV2_MapPrimitiveStatic::LoadPrimitive( off: %ld ) - ERROR: Couldn't read qv2_map_prim_static_ranges (%ld of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, got % 16, 16, reason);
        return -1;
    }
    for (int32_t i = 0; o_debug && i < m_lNumTexRanges; ++i)
        dumpQV2StaticRange(m_pTexRanges[i], off + 48 + 16 * (static_cast<int64_t>(i) + 1));
    return 4 + 16 * static_cast<int64_t>(m_lNumTexRanges);
}

template <>
int64_t QV2_MapPrimitiveVar::loadRanges(RecordReader& in, long off, LoadAllowance* allowance) {
    int32_t lSizePrimData = 0;
    if (!in.read(lSizePrimData)) {
        QV2_LOG_ERROR("QV2_MapPrimitiveVar::LoadPrimitive( off: %ld ) - ERROR: Couldn't read lSizePrimData (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, static_cast<int>(in.lastCount()), 4, in.lastErrorText());
        return -1;
    }
    if (!in.read(m_lNumTexRanges)) {
        QV2_LOG_ERROR("QV2_MapPrimitiveVar::LoadPrimitive( off: %ld ) - ERROR: Couldn't read lNumTexRanges (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, static_cast<int>(in.lastCount()), 4, in.lastErrorText());
        return -1;
    }
    // Every range takes at least its 12-byte head, so the count is bounded before the allocation.
    const char* reason = nullptr;
    if (!readable(in, m_lNumTexRanges, sizeof(qv2_map_tri_header), allowance, off, reason)) {
        QV2_LOG_ERROR("QV2_MapPrimitiveVar::LoadPrimitive( off: %ld ) - ERROR: Couldn't read qv2_map_prim_variable_range %ld of %ld (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      off, 1L, static_cast<long>(m_lNumTexRanges), -1, 16, reason);
        return -1;
    }
    m_pTexRanges.assign(static_cast<size_t>(m_lNumTexRanges), qv2_map_prim_variable_range{});
    int64_t bytes = 8;
    for (int32_t i = 0; i < m_lNumTexRanges; ++i) {
        const int64_t read = m_pTexRanges[i].LoadTexRange(in, allowance, off);
        if (read < 0) {
            QV2_LOG_ERROR("QV2_MapPrimitiveVar::LoadPrimitive( off: %ld ) - ERROR: Couldn't read qv2_map_prim_variable_range %ld of %ld (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                          off, static_cast<long>(i + 1), static_cast<long>(m_lNumTexRanges), -1, 16,
                          allowance && allowance->refused() ? kQV2AllowanceRefused : in.lastErrorText());
            return -1;
        }
        bytes += read;
        if (o_debug) {
            const qv2_map_tri_header head{m_pTexRanges[i].texNum, m_pTexRanges[i].vertexSet, m_pTexRanges[i].numTriRanges};
            dumpQV2VariableRange(head, m_pTexRanges[i].pTriRanges.data(), static_cast<long>(in.tell()));
        }
    }
    return bytes;
}

template <class Range>
bool QV2_MapPrimitive<Range>::loadVertexGroups(RecordReader& in, long off, int64_t& bytes, LoadAllowance* allowance) {
    const char* who = qv2PrimitiveKindName<Range>();
    for (int32_t i = 0; i < m_vertexSizes.numVertexSizes; ++i) {
        const qv2_vertex_size_data& group = m_vertexSizes.pVertexSizes[i];
        if constexpr (std::is_same_v<Range, qv2_map_prim_variable_range>) {
            const int64_t expected = static_cast<int64_t>(m_primHeader.offsetIndex) - m_vertexSizes.sizeVertexData + group.offsetToVerts;
            if (in.tell() != off + bytes || bytes != expected)
                logMessage(1, "QV2_MapPrimitiveVar::LoadPrimitive( off: %ld ) - CHECK: VERTEX Curr Offset %ld\tRead Offset: %ld\tExpected Offset %ld",
                           off, static_cast<long>(in.tell()), static_cast<long>(off + bytes), static_cast<long>(off + expected));
        }
        int32_t* count = nullptr;
        QV2MapBytes* verts = nullptr;
        switch (group.sizeVertex) {
        case 20: count = &m_lNumVerts20; verts = &m_pVerts20; break;
        case 24: count = &m_lNumVerts24; verts = &m_pVerts24; break;
        case 32: count = &m_lNumVerts32; verts = &m_pVerts32; break;
        case 36: count = &m_lNumVerts36; verts = &m_pVerts36; break;
        default:
            QV2_LOG_ERROR("%s::LoadPrimitive( off: %ld ) - ERROR: Unexpected Vertex Size: %ld bytes  -  Exiting\n", who, off,
                          static_cast<long>(group.sizeVertex));
            return false;
        }
        const int64_t n = group.sizeVertexData / group.sizeVertex;   // negative for a negative size
        const char* reason = nullptr;
        long got = 0;
        if (!readRecords(in, *verts, n * group.sizeVertex, allowance, off, reason, got)) {
            QV2_LOG_ERROR("%s::LoadPrimitive( off: %ld ) - ERROR: Couldn't read %ld byte verticies for vertex group %ld (%ld of %ld bytes read, %ld predicted)  -  Exiting",
                          who, off, static_cast<long>(group.sizeVertex), static_cast<long>(i + 1), got,
                          wantedBytes(n, group.sizeVertex), static_cast<long>(group.sizeVertexData));
            *count = 0;
            verts->clear();
            return false;
        }
        *count = static_cast<int32_t>(n);
        bytes += n * group.sizeVertex;
    }
    return true;
}

template <class Range>
bool QV2_MapPrimitive<Range>::loadIndices(RecordReader& in, long off, int64_t& bytes, LoadAllowance* allowance,
                                          std::vector<IndexRun>& runs) {
    const char* who = qv2PrimitiveKindName<Range>();
    if constexpr (std::is_same_v<Range, qv2_map_prim_variable_range>) {
        if (in.tell() != off + bytes || bytes != m_primHeader.offsetIndex)
            logMessage(1, "QV2_MapPrimitiveVar::LoadPrimitive( off: %ld ) - CHECK: INDEX Curr Offset %ld\tRead Offset: %ld\tExpected Offset %ld",
                       off, static_cast<long>(in.tell()), static_cast<long>(off + bytes),
                       static_cast<long>(off + m_primHeader.offsetIndex));
    }
    const int64_t n = static_cast<uint32_t>(m_primHeader.sizeIndexData) / 2;
    const char* reason = nullptr;
    if (!readable(in, n, 2, allowance, off, reason)) {
        QV2_LOG_ERROR("%s::LoadPrimitive( off: %ld ) - ERROR: Couldn't read indicies (%ld of %ld bytes read, %ld predicted)  -  Exiting",
                      who, off, 0L, static_cast<long>(2 * n), static_cast<long>(m_primHeader.sizeIndexData));
        return false;
    }
    // Widened piece by piece as they lie in the reader, and in the same pass the draws that take
    // them learn their largest index.
    m_plIndices.resize(static_cast<size_t>(n));   // not cleared: every index is read into it
    constexpr int64_t kPiece = RecordReader::kWindowSize / 2;
    size_t run = 0;
    for (int64_t at = 0; at < n; at += kPiece) {
        const int64_t count = n - at < kPiece ? n - at : kPiece;
        // readable() saw them all in the data; a file cut since then ends the load here.
        const uint8_t* narrow = in.view(2 * count);
        if (!narrow) {
            QV2_LOG_ERROR("%s::LoadPrimitive( off: %ld ) - ERROR: Couldn't read indicies (%ld of %ld bytes read, %ld predicted)  -  Exiting",
                          who, off, static_cast<long>(2 * at + in.lastCount()), static_cast<long>(2 * n),
                          static_cast<long>(m_primHeader.sizeIndexData));
            m_plIndices.clear();
            return false;
        }
        widenAndScan(narrow, at, count, runs, run);
        in.seek(in.tell() + 2 * count);
    }
    m_lNumIndices = static_cast<int32_t>(n);
    bytes += 2 * n;
    return true;
}

template <class Range>
void QV2_MapPrimitive<Range>::widenAndScan(const uint8_t* narrow, int64_t at, int64_t count, std::vector<IndexRun>& runs,
                                           size_t& run) {
    uint32_t* out = m_plIndices.data();
    const auto index = [narrow, at](int64_t i) {
        uint16_t v;
        std::memcpy(&v, narrow + 2 * (i - at), sizeof v);
        return v;
    };
    const int64_t end = at + count;
    int64_t i = at;
    for (; run < runs.size(); ++run) {
        IndexRun& r = runs[run];
        const int64_t runEnd = r.first + std::max<int64_t>(r.count, 0);
        for (const int64_t to = std::min(std::max(r.first, at), end); i < to; ++i) out[i] = index(i);
        // In 16 bits, as the file holds them: a maximum the vector unit takes without widening.
        uint16_t largest = static_cast<uint16_t>(std::max(r.largest, 0));
        for (const int64_t to = std::min(runEnd, end); i < to; ++i) {
            const uint16_t v = index(i);
            out[i] = v;
            largest = std::max(largest, v);
        }
        r.largest = largest;
        if (runEnd > end) break;   // it goes on in the next piece
    }
    for (; i < end; ++i) out[i] = index(i);
}

template <class Range>
int32_t QV2_MapPrimitive<Range>::vertsOfSet(int32_t vertexSet) const {
    if (vertexSet < 0 || vertexSet >= m_vertexSizes.numVertexSizes) return -1;
    int32_t verts = 0;
    return vertsOfStride(m_vertexSizes.pVertexSizes[vertexSet].sizeVertex, &verts) ? verts : -1;
}

template <>
std::vector<QV2_MapPrimitiveStatic::IndexRun> QV2_MapPrimitiveStatic::planRuns() const {
    std::vector<IndexRun> runs;
    int64_t r = 0;
    for (size_t i = 0; i < m_pTexRanges.size(); ++i) {
        const qv2_map_prim_static_ranges& range = m_pTexRanges[i];
        if (range.primType < 3) break;   // the draw ends here
        const int64_t count = range.numPrims < 0 ? -1 : qv2StaticRangeIndices(range);
        runs.push_back({r, count, vertsOfSet(range.vertexSet), static_cast<long>(i + 1), -1});
        if (count > 0) r += count;
    }
    return runs;
}

template <>
std::vector<QV2_MapPrimitiveVar::IndexRun> QV2_MapPrimitiveVar::planRuns() const {
    std::vector<IndexRun> runs;
    int64_t r = 0;
    for (size_t i = 0; i < m_pTexRanges.size(); ++i) {
        const qv2_map_prim_variable_range& range = m_pTexRanges[i];
        const int32_t verts = vertsOfSet(range.vertexSet);
        for (const qv2_map_tri_ranges& tri : range.pTriRanges) {
            if (tri.primType != 1 && tri.primType != 3) return runs;   // the draw ends here
            runs.push_back({r, tri.numIndicies, verts, static_cast<long>(i + 1), -1});
            r += tri.numIndicies;
        }
    }
    return runs;
}

template <class Range>
void QV2_MapPrimitive<Range>::markDrawable(const std::vector<IndexRun>& runs) {
    constexpr bool fixed = std::is_same_v<Range, qv2_map_prim_static_ranges>;
    // A static range has its flag whether the draw reaches it or not; a tri range only when it does.
    m_drawable.assign(fixed ? m_pTexRanges.size() : runs.size(), 0);
    RepeatedLines reported(kQV2FirstDrawLines);
    for (size_t u = 0; u < runs.size(); ++u) {
        const IndexRun& run = runs[u];
        const bool inData = run.verts >= 0 && run.count >= 0 && run.first + run.count <= m_lNumIndices &&
                            (run.count == 0 || run.largest < run.verts);
        m_drawable[u] = inData;
        if (inData) continue;
        // The first few say where; a primitive of thousands says how many more.
        if (!reported.allow()) continue;
        if constexpr (fixed)
            QV2_LOG_ERROR("QV2_MapPrimitiveStatic::LoadPrimitive( ) - ERROR: Range %ld of %ld reaches outside the primitive's vertices or indices - not drawn",
                          run.range, static_cast<long>(m_pTexRanges.size()));
        else
            QV2_LOG_ERROR("QV2_MapPrimitiveVar::LoadPrimitive( ) - ERROR: A tri range of range %ld of %ld reaches outside the primitive's vertices or indices - not drawn",
                          run.range, static_cast<long>(m_pTexRanges.size()));
    }
    if (reported.held() > 0) {
        // Test.txt and Error.txt, as every error of the edition-2 loaders.
        const std::string who = std::string(qv2PrimitiveKindName<Range>()) + "::LoadPrimitive( )";
        const char* what = "ranges that reach outside the primitive's vertices or indices";
        logRepeatedLinesClosing(reported, who.c_str(), what, 3);
        logRepeatedLinesClosing(reported, who.c_str(), what, 1);
    }
}

template <class Range>
int64_t QV2_MapPrimitive<Range>::LoadPrimitive(RecordReader& in, long, LoadAllowance* allowance) {
    const char* who = qv2PrimitiveKindName<Range>();
    const long off = static_cast<long>(in.tell());
    if (o_debug) logMessage(1, "%s::LoadPrimitive( off: %ld ) -------------- Start --------------", who, off);
    if (!in.read(m_primHeader)) {
        QV2_LOG_ERROR("%s::LoadPrimitive( off: %ld ) - ERROR: Couldn't read qv2_map_prim_base_header (%d of %d bytes read)  -  Exiting\n\t\tREASON: %s",
                      who, off, static_cast<int>(in.lastCount()), static_cast<int>(sizeof m_primHeader), in.lastErrorText());
        return 0;
    }
    if (o_debug) dumpQV2PrimBaseHeader(m_primHeader, static_cast<long>(in.tell()));
    int64_t bytes = sizeof m_primHeader;
    const int64_t ranges = loadRanges(in, off, allowance);
    if (ranges < 0) {
        release();
        return 0;
    }
    bytes += ranges;
    const int64_t sizes = m_vertexSizes.LoadVertexSizes(in, allowance, off);
    if (sizes < 0) {
        QV2_LOG_ERROR("%s::LoadPrimitive( off: %ld ) - ERROR: Couldn't load the vertex size structure  -  Exiting\n\t\tREASON: %s",
                      who, off, allowance && allowance->refused() ? kQV2AllowanceRefused : in.lastErrorText());
        release();
        return 0;
    }
    bytes += sizes;
    if (o_debug) {
        const qv2_vertex_size_header head{m_vertexSizes.sizeVertexData, m_vertexSizes.numVertexSizes};
        dumpQV2VertexSizes(head, m_vertexSizes.pVertexSizes.data(), static_cast<long>(in.tell()));
    }
    if (!loadVertexGroups(in, off, bytes, allowance)) {
        release();
        return 0;
    }
    std::vector<IndexRun> runs = planRuns();
    if (!loadIndices(in, off, bytes, allowance, runs)) {
        release();
        return 0;
    }
    markDrawable(runs);
    if (o_debug) logMessage(1, "%s::LoadPrimitive( ) -------------- End --------------", who);
    return bytes;
}

template class QV2_MapPrimitive<qv2_map_prim_static_ranges>;
template class QV2_MapPrimitive<qv2_map_prim_variable_range>;
