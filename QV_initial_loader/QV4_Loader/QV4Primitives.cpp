// The reader of an edition-4 primitive: its header, its three lists, its vertex sets.
#include "QV_initial_loader/QV4_Loader/QV4Primitives.h"

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Dumps.h"
#include "QV_initial_loader/QV4_Loader/QV4Limits.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

namespace {

constexpr const char* kPrimHead = "qv4_vertex_prim::loadData() - Could not read static prim head";
constexpr const char* kSeq1 = "qv4_vertex_prim::loadData() - Could not read seq1 data";
constexpr const char* kSeq2 = "qv4_vertex_prim::loadData() - Could not read seq2 data";
constexpr const char* kTexIDs = "qv4_vertex_prim::loadData() - Could not read texID data";
constexpr const char* kTypeHead = "qv4_vertex_prim::loadData() - Could not read vertex type header data";
constexpr const char* kReorder = "qv4_vertex_prim::loadData() - Could not read reorder data";
constexpr const char* kSetHead = "qv4_vertex_data::loadDataHeader() - Could not read vertex header data";
constexpr const char* kVerts = "qv4_vertex_data::loadDataHeader() - Could not read vertex data";
constexpr const char* kIndices = "qv4_vertex_data::loadDataHeader() - Could not read index data";
constexpr const char* kPalette = "qv4_vertex_prim::loadData() - Couldn't hold the palette of seq1 and seq2 data";
constexpr const char* kSetHeads = "qv4_vertex_prim::loadData() - Could not read vertex set headers";

void trace(const char* text) { logMessage(1, "%s", text); }

} // namespace

int32_t qv4KeptReorderLength(const std::vector<int32_t>& list) {
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k] == -1) return static_cast<int32_t>(k);
    return static_cast<int32_t>(list.size());
}

void qv4_vertex_data::clear() {
    verts.clear();
    indices.clear();
    seqReorder.clear();
    m_lNumSeqReorder = 0;
    loaded = 0;
    drawable = 0;
}

void qv4_vertex_data::release() {
    clear();
    verts.shrink_to_fit();
    indices.shrink_to_fit();
    seqReorder.shrink_to_fit();
}

int32_t qv4_vertex_data::loadDataHeader(RecordReader& in) {
    if (!in.isOpen()) return 0;
    release();
    headerPos = in.tell();
    if (checkedRead(&header, sizeof header, in, kSetHead, 1) == -1) return 0;
    loaded = 1;
    return 92;
}

int32_t qv4_vertex_data::loadData(RecordReader& in, LoadAllowance& allowance) {
    if (!in.isOpen() || !loaded) return 0;
    const int64_t h = headerPos;
    if (!readTableOrLog(in, h + header.offsetVertData + 32, header.numVertex, verts, &allowance, kVerts, 1)) return 0;
    if (!readTableOrLog(in, h + header.offsetIndexData, header.numIndex, indices, &allowance, kIndices, 1)) return 0;
    return qv4ByteCount(64 * static_cast<int64_t>(header.numVertex) + 2 * static_cast<int64_t>(header.numIndex));
}

void qv4_vertex_prim::clear() {
    seqData1.clear();
    seqData2.clear();
    texIDs.clear();
    vertSets.clear();
    numVertSet = 0;
    slotChecked.clear();
    drawable = 0;
}

void qv4_vertex_prim::release() {
    clear();
    seqData1.shrink_to_fit();
    seqData2.shrink_to_fit();
    texIDs.shrink_to_fit();
    vertSets.shrink_to_fit();
    slotChecked.shrink_to_fit();
}

int32_t qv4_vertex_prim::loadData(RecordReader& in) {
    QV4Load load(in.size());
    return loadData(in, load);
}

int32_t qv4_vertex_prim::loadData(RecordReader& in, QV4Load& load) {
    if (!in.isOpen()) return 0;
    const int64_t p = in.tell();
    trace("qv4_vertex_prim::loadData - 1");
    release();
    if (checkedRead(&header, sizeof header, in, kPrimHead, 1) == -1) return 0;
    dumpPrimHeader(header);
    // The walk to the next primitive must move forward and stay inside the file.
    const int64_t size = header.vertexSectSize;
    if (size < static_cast<int64_t>(sizeof header) || size > in.size() - p) {
        logMessage(1, "qv4_vertex_prim::loadData() - ERROR: primitive of %ld bytes at offset %ld does not fit the "
                   "%ld bytes of the file", static_cast<long>(size), static_cast<long>(p), static_cast<long>(in.size()));
        return 0;
    }
    LoadAllowance& allowance = load.allowance;
    int64_t count = sizeof header;
    trace("qv4_vertex_prim::loadData - 2");
    if (!loadLists(in, p, allowance, count)) return 0;

    qv4_vertex_type_header type{};
    if (checkedReadAt(&type, sizeof type, in, p + header.offsetStaticData, kTypeHead, 1) == -1) return 0;
    if (o_debug) dumpVertexTypeHeader(type);
    trace("qv4_vertex_prim::loadData - 6");
    count += sizeof type;
    if (!loadSetHeaders(in, type, allowance, count)) return 0;
    if (!loadSets(in, p, size, allowance, count)) return 0;

    trace("qv4_vertex_prim::loadData - 8");
    in.seek(p + size);
    trace("qv4_vertex_prim::loadData - 9");
    return qv4ByteCount(count);
}

bool qv4_vertex_prim::loadLists(RecordReader& in, int64_t p, LoadAllowance& allowance, int64_t& count) {
    if (!readTableOrLog(in, p + header.offsetSeq1Data, header.numSeq1Data, seqData1, &allowance, kSeq1, 1)) return false;
    count += 2 * static_cast<int64_t>(header.numSeq1Data);
    trace("qv4_vertex_prim::loadData - 3");
    if (!readTableOrLog(in, p + header.offsetSeq2Data, header.numSeq2Data, seqData2, &allowance, kSeq2, 1)) return false;
    count += 2 * static_cast<int64_t>(header.numSeq2Data);
    trace("qv4_vertex_prim::loadData - 4");
    // The draw builds the palette, the set's reordered copy and the skinning's columns of it,
    // a matrix each per slot, in every frame.
    if (!takeRecordsOrLog(allowance, static_cast<int64_t>(seqData1.size() + seqData2.size()),
                          3 * static_cast<int64_t>(sizeof(Matrix4)), kPalette, 1))
        return false;
    if (!readTableOrLog(in, p + header.offsetTexIDs, header.numTexID, texIDs, &allowance, kTexIDs, 1)) return false;
    count += 2 * static_cast<int64_t>(header.numTexID);
    trace("qv4_vertex_prim::loadData - 5");
    if (o_debug) dumpVertexSection(header, seqData1, seqData2, texIDs);
    return true;
}

bool qv4_vertex_prim::loadSetHeaders(RecordReader& in, const qv4_vertex_type_header& type, LoadAllowance& allowance,
                                     int64_t& count) {
    if (!claimTableOrLog(in, in.tell(), type.numVertSet, sizeof(qv4_vert_data_header),
                         sizeof(qv4_vertex_data), &allowance, kSetHeads, 1))
        return false;
    numVertSet = type.numVertSet;
    vertSets.resize(static_cast<size_t>(numVertSet));
    for (int32_t i = 0; i < numVertSet; ++i) {
        const int64_t at = in.tell();
        logMessage(1, "Reading %ld vert header of %ld at offset %ld", static_cast<long>(i + 1),
                   static_cast<long>(numVertSet), static_cast<long>(at));
        if (vertSets[i].loadDataHeader(in) == 0) {
            logMessage(1, "qv4_vertex_prim::loadData( ) - ERROR: Could not read vertex data at offset %ld",
                       static_cast<long>(at));
            release();
            return false;
        }
        count += 92;
    }
    return true;
}

bool qv4_vertex_prim::loadSets(RecordReader& in, int64_t p, int64_t size, LoadAllowance& allowance, int64_t& count) {
    for (int32_t i = 0; i < numVertSet; ++i) {
        qv4_vertex_data& set = vertSets[i];
        const int64_t h = set.headerPos;
        logMessage(1, "Reading %ld vert data of %ld at offset %ld (cur offset if %ld)", static_cast<long>(i + 1),
                   static_cast<long>(numVertSet), static_cast<long>(h + set.header.offsetVertData + 32),
                   static_cast<long>(in.tell()));
        const int32_t read = set.loadData(in, allowance);
        if (read == 0 && set.header.numVertex != 0) {
            logMessage(1, "qv4_vertex_prim::loadData( ) - ERROR: Could not read vertex data for vert set %ld",
                       static_cast<long>(i + 1));
            release();
            return false;
        }
        count += read;

        const bool last = i + 1 == numVertSet;
        const int64_t n = last ? (p + size - h - set.header.offsetSeqOrder) / 4
                               : (static_cast<int64_t>(vertSets[i + 1].header.offsetSeqOrder) + 92 -
                                  set.header.offsetSeqOrder) / 4;
        logMessage(1, "CHECK: The size of the seq reorder for %ld of %ld is %ld", static_cast<long>(i + 1),
                   static_cast<long>(numVertSet), static_cast<long>(n));
        if (!readTableOrLog(in, h + set.header.offsetSeqOrder, n, set.seqReorder, &allowance, kReorder, 1)) return false;
        count += 4 * n;
        if (last) {
            const int32_t kept = qv4KeptReorderLength(set.seqReorder);
            logMessage(1, "CHECK: The size of the actual seq reorder for %ld of %ld is %ld",
                       static_cast<long>(i + 1), static_cast<long>(numVertSet), static_cast<long>(kept));
            set.seqReorder.resize(static_cast<size_t>(kept));
        }
        set.m_lNumSeqReorder = static_cast<int32_t>(set.seqReorder.size());
        if (o_debug) dumpVertexData(set.header, set.m_lNumSeqReorder, set.seqReorder);
    }
    return true;
}
