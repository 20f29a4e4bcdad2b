#include "QV_initial_loader/QV4_Loader/QV4Primitives.h"

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4ReadBlock.h"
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

int32_t qv4_vertex_data::loadData(RecordReader& in, LoadAllowance& budget) {
    if (!in.isOpen() || !loaded) return 0;
    const int64_t h = headerPos;
    if (!qv4ReadBlock(in, h + header.offsetVertData + 32, header.numVertex, verts, kVerts, &budget)) return 0;
    if (!qv4ReadBlock(in, h + header.offsetIndexData, header.numIndex, indices, kIndices, &budget)) return 0;
    return qv4ClampCount(64 * static_cast<int64_t>(header.numVertex) + 2 * static_cast<int64_t>(header.numIndex));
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
    auto trace = [](const char* text) { logMessage(1, "%s", text); };
    trace("qv4_vertex_prim::loadData - 1");
    release();
    if (checkedRead(&header, sizeof header, in, kPrimHead, 1) == -1) return 0;
    dumpPrimHeader(*this);
    // The walk to the next primitive must move forward and stay inside the file.
    const int64_t size = header.vertexSectSize;
    if (size < static_cast<int64_t>(sizeof header) || size > in.size() - p) {
        logMessage(1, "qv4_vertex_prim::loadData() - ERROR: primitive of %ld bytes at offset %ld does not fit the "
                   "%ld bytes of the file", static_cast<long>(size), static_cast<long>(p), static_cast<long>(in.size()));
        return 0;
    }
    LoadAllowance& budget = load.allowance;
    int64_t count = sizeof header;
    trace("qv4_vertex_prim::loadData - 2");

    if (!qv4ReadBlock(in, p + header.offsetSeq1Data, header.numSeq1Data, seqData1, kSeq1, &budget)) return 0;
    count += 2 * static_cast<int64_t>(header.numSeq1Data);
    trace("qv4_vertex_prim::loadData - 3");
    if (!qv4ReadBlock(in, p + header.offsetSeq2Data, header.numSeq2Data, seqData2, kSeq2, &budget)) return 0;
    count += 2 * static_cast<int64_t>(header.numSeq2Data);
    trace("qv4_vertex_prim::loadData - 4");
    // The draw builds the palette, the set's reordered copy and the skinning's columns of it,
    // a matrix each per slot, in every frame.
    if (!qv4Take(budget, "qv4_vertex_prim::loadData() - Couldn't hold the palette of seq1 and seq2 data",
                 static_cast<int64_t>(seqData1.size() + seqData2.size()), 3 * static_cast<int64_t>(sizeof(Matrix4))))
        return 0;
    if (!qv4ReadBlock(in, p + header.offsetTexIDs, header.numTexID, texIDs, kTexIDs, &budget)) return 0;
    count += 2 * static_cast<int64_t>(header.numTexID);
    trace("qv4_vertex_prim::loadData - 5");
    if (o_debug) dumpVertexSection(*this);

    qv4_vertex_type_header type{};
    if (!qv4ReadFixed(in, p + header.offsetStaticData, &type, sizeof type, kTypeHead)) return 0;
    if (o_debug) dumpVertexTypeHeader(type);
    trace("qv4_vertex_prim::loadData - 6");
    count += sizeof type;
    const int64_t sets = type.numVertSet;
    constexpr const char* kSetHeads = "qv4_vertex_prim::loadData() - Could not read vertex set headers";
    if (sets < 0 || (sets > 0 && !in.fitsHere(sets, 92))) {
        qv4LogRefusedBlock(kSetHeads, in, in.tell(), sets, 92);
        return 0;
    }
    if (!qv4Take(budget, kSetHeads, sets, static_cast<int64_t>(sizeof(qv4_vertex_data)))) return 0;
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
            return 0;
        }
        count += 92;
    }

    for (int32_t i = 0; i < numVertSet; ++i) {
        qv4_vertex_data& set = vertSets[i];
        const int64_t h = set.headerPos;
        logMessage(1, "Reading %ld vert data of %ld at offset %ld (cur offset if %ld)", static_cast<long>(i + 1),
                   static_cast<long>(numVertSet), static_cast<long>(h + set.header.offsetVertData + 32),
                   static_cast<long>(in.tell()));
        const int32_t read = set.loadData(in, budget);
        if (read == 0 && set.header.numVertex != 0) {
            logMessage(1, "qv4_vertex_prim::loadData( ) - ERROR: Could not read vertex data for vert set %ld",
                       static_cast<long>(i + 1));
            release();
            return 0;
        }
        count += read;

        const bool last = i + 1 == numVertSet;
        const int64_t n = last ? (p + size - h - set.header.offsetSeqOrder) / 4
                               : (static_cast<int64_t>(vertSets[i + 1].header.offsetSeqOrder) + 92 -
                                  set.header.offsetSeqOrder) / 4;
        logMessage(1, "CHECK: The size of the seq reorder for %ld of %ld is %ld", static_cast<long>(i + 1),
                   static_cast<long>(numVertSet), static_cast<long>(n));
        if (!qv4ReadBlock(in, h + set.header.offsetSeqOrder, n, set.seqReorder, kReorder, &budget)) return 0;
        count += 4 * n;
        if (last) {
            const int32_t kept = qv4KeptReorderLength(set.seqReorder);
            logMessage(1, "CHECK: The size of the actual seq reorder for %ld of %ld is %ld",
                       static_cast<long>(i + 1), static_cast<long>(numVertSet), static_cast<long>(kept));
            set.seqReorder.resize(static_cast<size_t>(kept));
        }
        set.m_lNumSeqReorder = static_cast<int32_t>(set.seqReorder.size());
        if (o_debug) dumpVertexData(set);
    }

    trace("qv4_vertex_prim::loadData - 8");
    in.seek(p + size);
    trace("qv4_vertex_prim::loadData - 9");
    return qv4ClampCount(count);
}

void dumpPrimHeader(const qv4_vertex_prim& prim) {
    const qv4_prim_header& h = prim.header;
    logMessage(1, " >=----=<[ QV4   V E R T   H E A D E R  (size %ld) ]>=----=<", 144L);
    dumpLong("h->vertexSectSize", h.vertexSectSize);
    dumpLong("h->f1_vp", h.f1_vp);
    dumpLong("h->headerSize", h.headerSize);
    dumpLong("h->q1_vp_modelPartNum", h.q1_vp_modelPartNum);
    dumpLong("h->q2_vp_modelPartSelect", h.q2_vp_modelPartSelect);
    dumpLong("h->q3_vp_count", h.q3_vp_count);
    dumpLong("h->q4_vp_offset_q3", h.q4_vp_offset_q3);
    dumpLong("h->numSeq1Data", h.numSeq1Data);
    dumpLong("h->offsetSeq1Data", h.offsetSeq1Data);
    dumpLong("h->numSeq2Data", h.numSeq2Data);
    dumpLong("h->offsetSeq2Data", h.offsetSeq2Data);
    dumpLong("h->q5_vp_lowPart", h.q5_vp_lowPart);
    dumpLong("h->q6_vp_highPart", h.q6_vp_highPart);
    dumpLong("h->numTexID", h.numTexID);
    dumpLong("h->offsetTexIDs", h.offsetTexIDs);
    dumpLong("h->offsetStaticData", h.offsetStaticData);
    dumpLong("h->numStaticData", h.numStaticData);
    dumpLong("h->f2_vp", h.f2_vp);
    dumpFloat("h->q7_vp", h.q7_vp);
    dumpFloat("h->q8_vp", h.q8_vp);
    dumpLong("h->f3_vp", h.f3_vp);
    dumpLong("h->f4_vp", h.f4_vp);
    dumpLong("h->f5_vp", h.f5_vp);
    dumpLong("h->f6_vp", h.f6_vp);
    dumpFloat4("h->q9_vp", h.q9_vp);
    dumpFloat4("h->q10_vp", h.q10_vp);
    dumpFloat4("h->q11_vp", h.q11_vp);
}

void dumpVertexSection(const qv4_vertex_prim& prim) {
    logMessage(1, " >==--+--==<[ QV4   V E R T E X   S E C T I O N  (size %ld) ]>==--+--==<", 164L);
    dumpPrimHeader(prim);
    dumpShortArray("h->seqData1", prim.seqData1.data(), static_cast<long>(prim.seqData1.size()));
    dumpShortArray("h->seqData2", prim.seqData2.data(), static_cast<long>(prim.seqData2.size()));
    dumpShortArray("h->texIDs", prim.texIDs.data(), static_cast<long>(prim.texIDs.size()));
}

void dumpVertexTypeHeader(const qv4_vertex_type_header& h) {
    dumpLongArray("h->staticData", h.staticData, 4);
    dumpLong("h->numVertSet", h.numVertSet);
    dumpLong("h->f1_vd", h.f1_vd);
    dumpLong("h->q2_vd", h.q2_vd);
}

void dumpVertDataHeader(const qv4_vertex_data& set) {
    const qv4_vert_data_header& h = set.header;
    logMessage(1, "  =--=[ QV4 VERT DATA HEAD(size %ld) ]=--=", 92L);
    dumpLongArray("h->fa2_vd", h.fa2_vd, 16);
    dumpLong("h->numIndex", h.numIndex);
    dumpLong("h->numVertex", h.numVertex);
    dumpLong("h->vertexSize", h.vertexSize);
    dumpLong("h->q3_vd", h.q3_vd);
    dumpLong("h->offsetIndexData", h.offsetIndexData);
    dumpLong("h->offsetVertData", h.offsetVertData);
    dumpLong("h->offsetSeqOrder", h.offsetSeqOrder);
}

void dumpVertexData(const qv4_vertex_data& set) {
    logMessage(1, " >=----=<[ QV4   V E R T   D A T A  (size %ld) ]>=----=<", 113L);
    dumpVertDataHeader(set);
    dumpLong("h->m_lNumSeqReorder", set.m_lNumSeqReorder);
    dumpLongArray("h->seqReorder", set.seqReorder.data(), static_cast<long>(set.seqReorder.size()));
}
