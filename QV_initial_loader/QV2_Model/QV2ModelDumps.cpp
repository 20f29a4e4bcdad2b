// The dumps of the edition-2 model's records, written only while tracing.
#include "QV_initial_loader/QV2_Model/QV2ModelDumps.h"

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"

namespace {

void dumpSizeHeader(const qv2_model_prim_size_header& h) {
    logMessage(1, "   ---==[ Size Header (size %ld )]==---", static_cast<long>(sizeof h));
    dumpLong("h->headerSize", h.headerSize);
    dumpLong("h->f1_vpsh", h.f1_vpsh);
}

void dumpSeqHeader(const qv2_model_prim_seq_header& h) {
    logMessage(1, "   ---==[ Seq Header (size %ld )]==---", static_cast<long>(sizeof h));
    dumpLong("h->numSeq1Data", h.numSeq1Data);
    dumpLong("h->offsetSeq1Data", h.offsetSeq1Data);
    dumpLong("h->numSeq2Data", h.numSeq2Data);
    dumpLong("h->offsetSeq2Data", h.offsetSeq2Data);
}

void dumpDataHeader(const qv2_model_prim_data_header& h) {
    logMessage(1, "   ---==[ Data Header (size %ld )]==---", static_cast<long>(sizeof h));
    dumpLong("h->numTexID", h.numTexID);
    dumpLong("h->offsetTexIDs", h.offsetTexIDs);
    dumpLong("h->offsetEndMarker", h.offsetEndMarker);
    dumpLong("h->numVertex4fs", h.numVertex4fs);
    dumpLong("h->q1_vpdh", h.q1_vpdh);
    dumpLong("h->f1_vpdh", h.f1_vpdh);
    dumpLong("h->f2_vpdh", h.f2_vpdh);
    dumpFloat4("h->q2_vpdh", h.q2_vpdh);
    dumpFloat4("h->q3_vpdh", h.q3_vpdh);
    dumpFloat4("h->q4_vpdh", h.q4_vpdh);
    dumpFloat4("h->q5_vpdh", h.q5_vpdh);
    dumpLong("h->startIndex", h.startIndex);
    dumpLong("h->numIndex", h.numIndex);
    dumpLong("h->q8_vpdh", h.q8_vpdh);
}

void dumpTexHeader(const qv2_model_prim_tex_header& h) {
    logMessage(1, "   ---==[ Tex Header (size %ld )]==---", static_cast<long>(sizeof h));
    dumpLong("h->texID", h.texID);
    dumpLong("h->f1_vtb", h.f1_vtb);
    dumpLong("h->f2_vtb", h.f2_vtb);
    dumpLong("h->f3_vtb", h.f3_vtb);
}

void dumpEndMarker(const qv2_model_prim_end_marker& h) {
    logMessage(1, "   ---==[ End Marker (size %ld )]==---", static_cast<long>(sizeof h));
    dumpLong("h->endMarker", h.endMarker);
    dumpLong("h->f1_vem", h.f1_vem);
    dumpLong("h->f2_vem", h.f2_vem);
    dumpLong("h->f3_vem", h.f3_vem);
}

} // namespace

void dumpQV2VertexOffsets(const qv2_vertex_offset_header& h) {
    logMessage(1, "\n     ---+---==<[ V E R T E X   O F F S E T   H E A D E R (size %ld) ]>==---+---",
               static_cast<long>(sizeof h));
    dumpLong("h->numSet1Verts", h.numSet1Verts);
    dumpLong("h->offsetSet1Verts", h.offsetSet1Verts);
    dumpLong("h->numSet2Verts", h.numSet2Verts);
    dumpLong("h->offsetSet2Verts", h.offsetSet2Verts);
    dumpLong("h->offsetSet1Index", h.offsetSet1Index);
    dumpLong("h->offsetSet2Index", h.offsetSet2Index);
    dumpLong("h->numQ1_voh", h.numQ1_voh);
    dumpLong("h->numQ2_voh", h.numQ2_voh);
    dumpLong("h->offsetQ3_voh", h.offsetQ3_voh);
    dumpLong("h->f1_voh", h.f1_voh);
    dumpLong("h->f2_voh", h.f2_voh);
    dumpLong("h->f3_voh", h.f3_voh);
}

void dumpQV2VertexPrimLong(const qv2_model_prim_size_header& size, const qv2_model_prim_seq_header& seq,
                           const qv2_model_prim_data_header& data, const std::vector<int16_t>& seqData1,
                           const std::vector<int16_t>& seqData2, const qv2_model_prim_tex_header& tex,
                           const qv2_model_prim_end_marker& end) {
    logMessage(1, "\n ]>==---==<[ V E R T E X   P R I M   L O N G (size %ld) ]>==---==<[", 168L);
    dumpSizeHeader(size);
    dumpSeqHeader(seq);
    dumpDataHeader(data);
    dumpShortArray("h->seqData1", seqData1.data(), static_cast<long>(seqData1.size()));
    dumpShortArray("h->seqData2", seqData2.data(), static_cast<long>(seqData2.size()));
    dumpTexHeader(tex);
    dumpEndMarker(end);
}

void dumpQV2VertexPrimShort(const qv2_model_prim_size_header& size, const qv2_model_prim_data_header& data,
                            const qv2_model_prim_tex_header& tex, const qv2_model_prim_end_marker& end) {
    logMessage(1, "\n ]>==---==<[ V E R T E X   P R I M   S H O R T (size %ld) ]>==---==<[", 144L);
    dumpSizeHeader(size);
    dumpDataHeader(data);
    dumpTexHeader(tex);
    dumpEndMarker(end);
}
