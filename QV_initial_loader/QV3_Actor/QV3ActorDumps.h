#pragma once
// The dumps of the edition-3 actor's records, each a heading and one level-1 line per field (the
// reader chooses when), and the text dumps of model vertices and vectors.
#include <cstdint>

#include "Kestrun/Math/Vector4.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorPrimitiveRecords.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorRecords.h"

void dumpModelBaseHeader(const model_base_header& h);
void dumpModelDataHeader(const qv3_model_data_header& h);
void dumpModelVertexHeader(const model_vertex_header& h);
void dumpModelPrimitive(const model_primitive& p);

// Text dumps nothing in the viewer calls: edition-3 model vertices of 48 or 32 bytes one line
// each (nothing for other sizes), and 4-float vectors. False when the file cannot be written.
bool dumpModelVertices(const char* path, const void* vertices, int32_t vertexSize, int32_t count);
bool dumpVec4Array(const char* path, const Vector4* vectors, int32_t count);
