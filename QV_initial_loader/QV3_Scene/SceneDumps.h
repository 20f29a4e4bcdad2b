#pragma once
// The dumps of the edition-3 scene records, each a heading and one level-1 line per field (the
// reader chooses when: some whatever o_debug says).
#include "QV_initial_loader/QV3_Scene/SceneRecords.h"

void dumpSceneMainHeader(const qv3_scene_main_header& h);
void dumpSceneTransformHeader(const qv3_scene_transform_header& h);
void dumpSceneTransSet(const qv3_scene_trans_set& set);
void dumpSceneTexHeader(const qv3_scene_tex_header& h);
void dumpSceneRenderHeader(const qv3_scene_render_header& h);
void dumpSceneShaderHeader(const qv3_scene_shader_header& h);
void dumpScenePrimHeader(const qv3_scene_prim_header& h);
