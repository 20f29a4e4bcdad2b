#pragma once
// Trace dumps of the edition-2 map and texture records (written only while tracing). Each takes
// the file position right after the record; the sub-dumps print no offset line.
#include "QV_initial_loader/QV2_Loader/QV2MapRecords.h"
#include "QV_initial_loader/QV2_Loader/QV2TexRecords.h"

void dumpQV2MapFileHeader(const qv2_map_file_header& h, long positionAfter);
void dumpQV2MapBaseHeader(const qv2_map_base_header& h, long positionAfter);
void dumpQV2MapOffsetUnknown(const qv2_map_offset_unknown& h, long positionAfter);
void dumpQV2MapUnknownData(const qv2_map_unknown_data& h, long positionAfter);
void dumpQV2MapOffsetPrims(const qv2_map_offset_prims& h, long positionAfter);

void dumpQV2TexBaseHeader(const qv2_tex_base_header& h, long positionAfter);
void dumpQV2TexBatchHeader(const qv2_tex_batch_header& h, long positionAfter);
void dumpQV2TexHeader(const qv2_tex_header& h, long positionAfter);

void dumpQV2PrimBaseHeader(const qv2_map_prim_base_header& h, long positionAfter);
void dumpQV2StaticRange(const qv2_map_prim_static_ranges& h, long positionAfter);
void dumpQV2VariableRange(const qv2_map_tri_header& h, const qv2_map_tri_ranges* tri, long positionAfter);
void dumpQV2VertexSizes(const qv2_vertex_size_header& h, const qv2_vertex_size_data* entries, long positionAfter);
