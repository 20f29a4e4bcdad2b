#pragma once
// The dumps of the edition-2 model's records (a primitive's are its own dump()), written only while
// tracing; the shared header's are the edition-4 reader's (QV4Dumps.h).
#include "QV_initial_loader/QV2_Model/QV2ModelRecords.h"

void dumpQV2VertexOffsets(const qv2_vertex_offset_header& h);
