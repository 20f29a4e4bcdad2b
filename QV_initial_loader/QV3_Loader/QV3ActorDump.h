#pragma once
// The record dumps of the actor's model records, in the record-dump line forms.
#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV3_Loader/TextureBatchRecords.h"

// The traces and dumps of a file's tables show this many entries each, then one line with the
// count of the rest: a real model's tables hold some hundred entries.
constexpr int64_t kDumpEntries = 4096;
// The entries of a table of total that are shown, and the line for those that are not.
int64_t dumpedEntries(int64_t total);
void dumpRest(int64_t total);

void dumpModelBaseHeader(const model_base_header& h);
void dumpModelDataHeader(const qv3_model_data_header& h);
void dumpModelVertexHeader(const model_vertex_header& h);
void dumpModelPrimitive(const model_primitive& p);
