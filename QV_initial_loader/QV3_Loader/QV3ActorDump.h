#pragma once
// The record dumps of the actor's model records, in the record-dump line forms.
#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV3_Loader/TextureBatchRecords.h"

void dumpModelBaseHeader(const model_base_header& h);
void dumpModelDataHeader(const qv3_model_data_header& h);
void dumpModelVertexHeader(const model_vertex_header& h);
void dumpModelPrimitive(const model_primitive& p);
