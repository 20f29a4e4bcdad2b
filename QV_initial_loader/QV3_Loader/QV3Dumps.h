#pragma once
// The dumps of the edition-3 records, each a heading and one level-1 line per field (the readers
// choose when: some whatever o_debug says), and the text dumps of model vertices and vectors.
#include <cstdint>

#include "Kestrun/Math/Vector4.h"
#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV3_Loader/QV3ActorRecords.h"
#include "QV_initial_loader/QV3_Loader/SceneRecords.h"
#include "QV_initial_loader/QV3_Loader/TextureBatchRecords.h"

void dumpSceneMainHeader(const qv3_scene_main_header& h);
void dumpSceneTransformHeader(const qv3_scene_transform_header& h);
void dumpSceneTransSet(const qv3_scene_trans_set& set);
void dumpSceneTexHeader(const qv3_scene_tex_header& h);
void dumpSceneRenderHeader(const qv3_scene_render_header& h);
void dumpSceneShaderHeader(const qv3_scene_shader_header& h);
void dumpScenePrimHeader(const qv3_scene_prim_header& h);

void dumpTexBatchHeader(const qv3_tex_batch_header& h);
void dumpTexSubHeader(const qv3_tex_sub_header& h);

void dumpModelBaseHeader(const model_base_header& h);
void dumpModelDataHeader(const qv3_model_data_header& h);
void dumpModelVertexHeader(const model_vertex_header& h);
void dumpModelPrimitive(const model_primitive& p);

// Text dumps nothing in the viewer calls: edition-3 model vertices of 48 or 32 bytes one line
// each (nothing for other sizes), and 4-float vectors. False when the file cannot be written.
bool dumpModelVertices(const char* path, const void* vertices, int32_t vertexSize, int32_t count);
bool dumpVec4Array(const char* path, const Vector4* vectors, int32_t count);
