#pragma once
// The dumps of the edition-2 model's records (a primitive's are its own dump()), written only while
// tracing; the shared header's are the edition-4 reader's (QV4Dumps.h).
#include <cstdint>
#include <vector>

#include "QV_initial_loader/QV2_Model/QV2ModelRecords.h"

void dumpQV2VertexOffsets(const qv2_vertex_offset_header& h);
// A large and a small primitive's records, in the order they are read.
void dumpQV2VertexPrimLong(const qv2_model_prim_size_header& size, const qv2_model_prim_seq_header& seq,
                           const qv2_model_prim_data_header& data, const std::vector<int16_t>& seqData1,
                           const std::vector<int16_t>& seqData2, const qv2_model_prim_tex_header& tex,
                           const qv2_model_prim_end_marker& end);
void dumpQV2VertexPrimShort(const qv2_model_prim_size_header& size, const qv2_model_prim_data_header& data,
                            const qv2_model_prim_tex_header& tex, const qv2_model_prim_end_marker& end);
