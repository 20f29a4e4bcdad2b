#include "QV_initial_loader/QV2_Loader/QV2Dumps.h"

#include <cstdarg>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"

namespace {

// A record's banner, its size as an int.
[[gnu::format(printf, 1, 2)]] void heading(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logMessageList(1, format, args);
    va_end(args);
}

} // namespace

void dumpQV2MapFileHeader(const qv2_map_file_header& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]==---=#=---==[ M A P   M A I N   F I L E   H E A D E R (size: %d)]==---=#=---==[", static_cast<int>(sizeof h));
    dumpTag("mapFileID", h.mapFileID);
    dumpLong("mapFileSize", h.mapFileSize);
    dumpLong("q1", h.q1);
    dumpLong("f1", h.f1);
    dumpLong("q2", h.q2);
    dumpLong("texDataSize", h.texDataSize);
    dumpLong("f2", h.f2);
    dumpLong("f3", h.f3);
}

void dumpQV2MapBaseHeader(const qv2_map_base_header& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]=---==--=[ M A P   B A S E   H E A D E R (size: %d)]=--==---=[", static_cast<int>(sizeof h));
    dumpLong("mainSceneID", h.mainSceneID);
    dumpLong("sizeAllPrimData", h.sizeAllPrimData);
    dumpLong("f1", h.f1);
    dumpLong("f2", h.f2);
}

void dumpQV2MapOffsetUnknown(const qv2_map_offset_unknown& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]==---==[ Map  Offset  Unknown  (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("mainSceneMarker", h.mainSceneMarker);
    dumpLong("numMapOffsetPrims", h.numMapOffsetPrims);
    dumpLong("offsetUnknownData", h.offsetUnknownData);
    dumpLong("numUnknowDataSets", h.numUnknowDataSets);
}

void dumpQV2MapUnknownData(const qv2_map_unknown_data& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]==---==[ Map  Unknown  Data  (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpShort("q1", h.q1);
    dumpShort("id", h.id);
    dumpChar("q2", h.q2);
    dumpChar("q3", h.q3);
    dumpChar("q4", h.q4);
    dumpChar("q5", h.q5);
    dumpLong("endMarker", h.endMarker);
    dumpLong("f1", h.f1);
}

void dumpQV2MapOffsetPrims(const qv2_map_offset_prims& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]==---==[ Map  Offset  Prims  (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("f1", h.f1);
    dumpLong("sizeAllPrims", h.sizeAllPrims);
    dumpLong("offsetMainPrim", h.offsetMainPrim);
    dumpLong("offsetSubPrim", h.offsetSubPrim);
    dumpLong("offsetMultiPrim", h.offsetMultiPrim);
}

void dumpQV2TexBaseHeader(const qv2_tex_base_header& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]=---==--=[ M A P   T E X   B A S E   H E A D E R (size: %d)]=--==---=[", static_cast<int>(sizeof h));
    dumpTag("h->texStructMarker", h.texStructMarker);
    dumpLong("h->f1", h.f1);
    dumpLong("h->f2", h.f2);
    dumpLong("h->q0", h.q0);
}

void dumpQV2TexBatchHeader(const qv2_tex_batch_header& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]=---==--=[ M A P   T E X   B A T C H   H E A D E R (size: %d)]=--==---=[", static_cast<int>(sizeof h));
    dumpLong("h->texSetID", h.texSetID);
    dumpShort("h->q1", h.q1);
    dumpShort("h->q2", h.q2);
    dumpShort("h->q3", h.q3);
    dumpShort("h->q4", h.q4);
    dumpLong("h->numTexHeaders", h.numTexHeaders);
    dumpShort("h->q5", h.q5);
    dumpShort("h->q6", h.q6);
    dumpLong("h->f3", h.f3);
    dumpLong("h->f4", h.f4);
    dumpLong("h->f5", h.f5);
}

void dumpQV2TexHeader(const qv2_tex_header& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]==---==[ Map  Tex  Header  (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->texID", h.texID);
    dumpLong("h->f1", h.f1);
    dumpShort("h->width", h.width);
    dumpShort("h->height", h.height);
    dumpChar("h->compFormat", h.compFormat);
    dumpChar("h->compAlt", h.compAlt);
    dumpShort("h->q1_tdh", h.q1_tdh);
    dumpLong("h->offsetNextTexHeader", h.offsetNextTexHeader);
    dumpLong("h->offsetNextOffset", h.offsetNextOffset);
    dumpLong("h->f3", h.f3);
    dumpTag("h->texHeaderMarker", h.texHeaderMarker);
}

void dumpQV2PrimBaseHeader(const qv2_map_prim_base_header& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]=---==--=[ M A P   P R I M   B A S E   H E A D E R (size: %d)]=--==---=[", static_cast<int>(sizeof h));
    dumpFloat4("minExtent", h.minExtent);
    dumpFloat4("maxExtent", h.maxExtent);
    dumpLong("headerSize", h.headerSize);
    dumpLong("offsetIndex", h.offsetIndex);
    dumpLong("sizeIndexData", h.sizeIndexData);
}

void dumpQV2StaticRange(const qv2_map_prim_static_ranges& h, long positionAfter) {
    dumpFileOffset(positionAfter, static_cast<int>(sizeof h));
    heading("\n]=--=--=[ M A P   P R I M   S T A T I C   R A N G E S (size: %d)]=--=--=[", static_cast<int>(sizeof h));
    dumpLong("texNum", h.texNum);
    dumpLong("vertexSet", h.vertexSet);
    dumpShort("primType", h.primType);
    dumpShort("q2", h.q2);
    dumpLong("numPrims", h.numPrims);
}

void dumpQV2VariableRange(const qv2_map_tri_header& h, const qv2_map_tri_ranges* tri, long positionAfter) {
    // The in-memory range's size, as printed by the format's readers.
    constexpr int kVariableRangeSize = 16;
    dumpFileOffset(positionAfter, kVariableRangeSize);
    heading("\n]==---==[ Map  Prim  Variable  Range  (size: %d)]==---==[", kVariableRangeSize);
    dumpLong("texNum", h.texNum);
    dumpLong("vertexSet", h.vertexSet);
    dumpLong("numTriRanges", h.numTriRanges);
    for (int32_t i = 0; tri && i < h.numTriRanges; ++i) {
        heading("\n]---[ Map Tristrip  Range  (size: %d)]==---==[", static_cast<int>(sizeof tri[i]));
        dumpShort("numIndicies", tri[i].numIndicies);
        dumpChar("q1_mtr", tri[i].q1_mtr);
        dumpChar("primType", tri[i].primType);
        dumpShort("startVertNum", tri[i].startVertNum);
        dumpShort("endVertNum", tri[i].endVertNum);
    }
}

void dumpQV2VertexSizes(const qv2_vertex_size_header& h, const qv2_vertex_size_data* entries, long positionAfter) {
    dumpFileOffset(positionAfter, sizeof(qv2_vertex_size_data));
    heading("\n]==---==[ Map  Vertex  Size  (size: %d)]==---==[", static_cast<int>(sizeof(qv2_vertex_size_data)));
    heading("\n  ]---[ Map  Vertex  Size  Header(size: %d)]----[", static_cast<int>(sizeof h));
    dumpLong("sizeVertexData", h.sizeVertexData);
    dumpLong("numVertexSizes", h.numVertexSizes);
    for (int32_t i = 0; entries && i < h.numVertexSizes; ++i) {
        heading("\n  ]---[ Map  Vertex  Size  data(size: %d)]----[", static_cast<int>(sizeof entries[i]));
        dumpLong("offsetToVerts", entries[i].offsetToVerts);
        dumpLong("sizeVertex", entries[i].sizeVertex);
        dumpLong("sizeVertexData", entries[i].sizeVertexData);
    }
}
