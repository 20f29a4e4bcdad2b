#include "QV_initial_loader/QV3_Scene/SceneDumps.h"

#include <cstdio>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"

namespace {
void dumpTransformFields(const qv3_scene_transform_header& h) {
    dumpLong("h->transHeaderSize", h.transHeaderSize);
    dumpLong("h->floatCount", h.floatCount);
    dumpLong("h->secondaryHeaderSize", h.secondaryHeaderSize);
    dumpLong("h->f7", h.f7);
    dumpLong("h->transSectID", h.transSectID);
    dumpLong("h->transSectSubID", h.transSectSubID);
    dumpLongArray("h->fa8", h.fa8, 2);
    dumpMatrix("h->transMat", h.transMat);
    char label[32];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(label, sizeof label, "h->skybox[%d]", i);
        dumpFloat4(label, h.skybox[i]);
    }
}

// The first four longs every scene segment header opens with.
template <typename Header>
void dumpSegmentHead(const char* spacedTitle, const char* nextName, int32_t next, const Header& h) {
    logMessage(1, "]==---==[ %s (size: %d)]==---==[", spacedTitle, 48);
    dumpLong(nextName, next);
    dumpLong("h->headerSize", h.headerSize);
    dumpLong("h->segmentSize", h.segmentSize);
    dumpLong("h->f1", h.f1);
}
} // namespace

void dumpSceneMainHeader(const qv3_scene_main_header& h) {
    logMessage(1, "\n]==---=#=---==[ M A I N   H E A D E R (size: %d)]==---=#=---==[", static_cast<int>(sizeof h));
    dumpLong("h->mainHeaderSegMarker", h.mainHeaderSegMarker);
    dumpLong("h->fa1[0]", h.fa1[0]);
    dumpLong("h->fa1[1]", h.fa1[1]);
    dumpLong("h->mainHeaderSize", h.mainHeaderSize);
    dumpLong("h->texSegOffset", h.texSegOffset);
    dumpLong("h->f2", h.f2);
    dumpLong("h->altMainHeaderSize", h.altMainHeaderSize);
    dumpLong("h->totalMainHeaderSize", h.totalMainHeaderSize);
    dumpLong("h->f3", h.f3);
    dumpLong("h->sceneStartHeaderOffset", h.sceneStartHeaderOffset);
    dumpLongArray("h->fa4", h.fa4, 2);
    dumpLong("h->altTexSegOffset", h.altTexSegOffset);
    dumpLong("h->transMatOffset", h.transMatOffset);
    dumpLong("h->someWeirdDataOffset", h.someWeirdDataOffset);
    dumpLong("h->f9", h.f9);
    dumpShort("h->maybeTotalTex", h.maybeTotalTex);
    dumpShort("h->maybeLocalTexBaseIndex", h.maybeLocalTexBaseIndex);
    dumpShort("h->numLocalTex", h.numLocalTex);
    dumpShort("h->q1", h.q1);
    dumpLongArray("h->fa5", h.fa5, 2);
    logMessage(1, "   ]==---===[ Main Header - Default Transform Header ]===---==[");
    dumpTransformFields(h.defaultTransform);
}

void dumpSceneTransformHeader(const qv3_scene_transform_header& h) {
    logMessage(1, "\n]==---==[ S C E N E   T R A N S F O R M   H E A D E R (size: %d)]==---==[",
               static_cast<int>(sizeof h));
    dumpTransformFields(h);
}

void dumpSceneTransSet(const qv3_scene_trans_set& set) {
    logMessage(1, "\n]==---==[ T R A N S   S E T   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof set));
    dumpMatrix("transMatSet.transMat1", set.transMat1);
    dumpMatrix("transMatSet.transMat2", set.transMat2);
    dumpMatrix("transMatSet.transMat3", set.transMat3);
    dumpMatrix("transMatSet.transMat4", set.transMat4);
}

void dumpSceneTexHeader(const qv3_scene_tex_header& h) {
    dumpSegmentHead("T E X   H E A D E R", "h->nextTexHeader", h.nextTexHeader, h);
    dumpLong("h->texNumLoc", h.texNumLoc);
    dumpLong("h->texNum", h.texNum);
    dumpLong("h->texRenderModifier", h.texRenderModifier);
    dumpLongArray("h->fa2", h.fa2, 5);
}

void dumpSceneRenderHeader(const qv3_scene_render_header& h) {
    dumpSegmentHead("R E N D E R   H E A D E R", "h->nextRenderHeader", h.nextRenderHeader, h);
    dumpLong("h->renderFlag1", h.renderFlag1);
    dumpLong("h->renderFlag2", h.renderFlag2);
    dumpLongArray("h->fa2", h.fa2, 6);
}

void dumpSceneShaderHeader(const qv3_scene_shader_header& h) {
    dumpSegmentHead("S H A D E R   H E A D E R", "h->nextShaderHeader", h.nextShaderHeader, h);
    dumpLong("h->shaderNum", h.shaderNum);
    dumpLongArray("h->fa2", h.fa2, 3);
    dumpFloat("h->q1", h.q1);
    dumpFloat("h->q2", h.q2);
    dumpLong("h->f3", h.f3);
    dumpFloat("h->q3", h.q3);
}

void dumpScenePrimHeader(const qv3_scene_prim_header& h) {
    logMessage(1, "]==---==[ P R I M I T I V E   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->nextSceneHeader", h.nextSceneHeader);
    dumpLong("h->sceneHeaderSize", h.sceneHeaderSize);
    dumpLong("h->sceneSegmentSize", h.sceneSegmentSize);
    dumpLong("h->f1", h.f1);
    dumpLong("h->numVerts", h.numVerts);
    dumpLong("h->stencilSwitch", h.stencilSwitch);
    dumpLong("h->seqNum", h.seqNum);
    dumpLong("h->alphaBlendFlag", h.alphaBlendFlag);
    dumpLongArray("h->fa2", h.fa2, 8);
}
