#include "QV_initial_loader/QV3_Loader/QV3Dumps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Kestrun/Diagnostics/DumpFile.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Loader/QV3ActorEarlyReader.h"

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

namespace {
float floatAt(const uint8_t* p, int at) {
    float f;
    std::memcpy(&f, p + at, sizeof f);
    return f;
}
} // namespace

bool dumpModelVertices(const char* path, const void* vertices, int32_t vertexSize, int32_t count) {
    int error = 0;
    std::FILE* out = openDumpFile(path, &error);
    if (!out) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
    for (int32_t i = 0; bytes && i < count && (vertexSize == 48 || vertexSize == 32); ++i) {
        const uint8_t* v = bytes + static_cast<int64_t>(i) * vertexSize;
        if (vertexSize == 48) {
            const float w1 = floatAt(v, 12), w2 = floatAt(v, 16), w3 = floatAt(v, 20);
            std::fprintf(out,
                         "%d: r0w: %.3f\t( %.3f\t%.3f\t%.3f\t) ( %.3f\t%.3f\t%.3f\t) [ %d  %d  %d  %d ] ( %.3f\t%.3f\t%.3f "
                         ") ( %.3f\t%.3f )\n",
                         i, 1.0 - (w1 + w2 + w3), floatAt(v, 0), floatAt(v, 4), floatAt(v, 8), w1, w2, w3, v[24], v[25],
                         v[26], v[27], floatAt(v, 28), floatAt(v, 32), floatAt(v, 36), floatAt(v, 40), floatAt(v, 44));
        } else {
            std::fprintf(out, "%4d: ( %.3f\t%.3f\t%.3f )\t( %.3f\t%.3f\t%.3f )\t( %.3f\t%.3f )\n",
                         static_cast<int>(static_cast<int64_t>(i) * 32), floatAt(v, 0),
                         floatAt(v, 4), floatAt(v, 8), floatAt(v, 12), floatAt(v, 16), floatAt(v, 20), floatAt(v, 24),
                         floatAt(v, 28));
        }
    }
    return closeDumpFile(out, path, 1, "dumpModelVertices( )");
}

bool dumpVec4Array(const char* path, const Vector4* vectors, int32_t count) {
    int error = 0;
    std::FILE* out = openDumpFile(path, &error);
    if (!out) return false;
    for (int32_t i = 0; vectors && i < count; ++i)
        std::fprintf(out, "%d: ( %.5f\t%.5f\t%.5f\t%.5f)\n", i, vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w);
    return closeDumpFile(out, path, 1, "dumpVec4Array( )");
}

void dumpTexBatchHeader(const qv3_tex_batch_header& h) {
    logMessage(1, "\n]==---==[ T E X T U R E   B A T C H   H E A D E R (size: %d)]==---==[",
               static_cast<int>(sizeof h));
    dumpLong("h->texBatchSegMarker", h.texBatchSegMarker);
    dumpLong("h->f1", h.f1);
    dumpLong("h->texBatchHeaderSize", h.texBatchHeaderSize);
    dumpLong("h->texBatchSize", h.texBatchSize);
    dumpLong("h->f2", h.f2);
    dumpLong("h->numBatchedTex", h.numBatchedTex);
    dumpLongArray("h->fa3", h.fa3, 2);
}

void dumpTexSubHeader(const qv3_tex_sub_header& h) {
    logMessage(1, "\n]==---==[ T E X T U R E   S U B   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->texHeaderSegMarker", h.texHeaderSegMarker);
    dumpLong("h->f4", h.f4);
    dumpShort("h->width", h.width);
    dumpShort("h->height", h.height);
    dumpChar("h->bpp", h.bpp);
    dumpChar("h->endFillerSize", h.endFillerSize);
    dumpShort("h->f5", h.f5);
    dumpLong("h->texSize", h.texSize);
    dumpLong("h->texHeaderSegSize", h.texHeaderSegSize);
    dumpLong("h->f6", h.f6);
    dumpWord("h->q1", h.q1);
    dumpLong("h->q2", h.q2);
    dumpLongArray("h->fa7", h.fa7, 3);
    dumpLongArray("h->fa8", h.fa8, 12);
}

void dumpModelBaseHeader(const model_base_header& h) {
    logMessage(1, "\n]==---==[ M O D E L   B A S E   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->f1", h.f1);
    dumpLong("h->modelID", h.modelID);
    dumpLong("h->numTex", h.numTex);
    dumpLong("h->texOffset", h.texOffset);
    dumpLong("h->modelBaseSize", h.modelBaseSize);
    dumpLong("h->baseHeaderSize", h.baseHeaderSize);
    dumpLong("h->f2", h.f2);
    dumpLong("h->always1_1", h.always1_1);
    dumpLongArray("h->fa3", h.fa3, 8);
}

void dumpModelDataHeader(const qv3_model_data_header& h) {
    logMessage(1, "\n]==---==[ M O D E L   D A T A   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->modelDataMarker", h.modelDataMarker);
    dumpLong("h->always3_1", h.always3_1);
    dumpLong("h->offsetMatSet1", h.offsetMatSet1);
    dumpLong("h->numMatSet1", h.numMatSet1);
    dumpLong("h->offsetMatSeq1", h.offsetMatSeq1);
    dumpLong("h->numMatSet2", h.numMatSet2);
    dumpLong("h->offsetMatSeq2", h.offsetMatSeq2);
    dumpLong("h->offsetMatSet2", h.offsetMatSet2);
    dumpLong("h->numVertexArrays", h.numVertexArrays);
    dumpLong("h->offsetVertHead", h.offsetVertHead);
    dumpLong("h->numAltVertArrays", h.numAltVertArrays);
    dumpLong("h->offsetAltVertHead", h.offsetAltVertHead);
    dumpLong("h->numTex", h.numTex);
    dumpLong("h->offsetTexIndex", h.offsetTexIndex);
    dumpLong("h->totalModelTex", h.totalModelTex);
    dumpLong("h->offsetTexSeq", h.offsetTexSeq);
    dumpLongArray("h->qa4", h.qa4, 2);
    dumpLong("h->offsetQ5", h.offsetQ5);
    dumpLong("h->q6", h.q6);
    dumpLong("h->offsetQ7", h.offsetQ7);
    dumpLong("h->q8", h.q8);
    dumpLong("h->offsetQ9", h.offsetQ9);
    dumpLong("h->offsetQ10", h.offsetQ10);
    dumpLong("h->offsetQ11", h.offsetQ11);
    dumpLong("h->always1_1", h.always1_1);
    dumpLongArray("h->fa2", h.fa2, 6);
}

void dumpModelVertexHeader(const model_vertex_header& h) {
    logMessage(1, "\n]==---==[ M O D E L   V E R T E X   H E A D E R (size: %d)]==---==[", static_cast<int>(sizeof h));
    dumpLong("h->vertSegmentSize", h.vertSegmentSize);
    dumpLong("h->f1", h.f1);
    dumpLong("h->vertHeaderSize", h.vertHeaderSize);
    dumpLong("h->q1", h.q1);
    dumpLong("h->numIndex", h.numIndex);
    dumpLong("h->numAltSeq", h.numAltSeq);
    dumpLong("h->altOffsetSeq1", h.altOffsetSeq1);
    dumpLong("h->numSeq1", h.numSeq1);
    dumpLong("h->offsetSeq1", h.offsetSeq1);
    dumpLong("h->numSeq2", h.numSeq2);
    dumpLong("h->offsetSeq2", h.offsetSeq2);
    dumpLong("h->q2", h.q2);
    dumpLong("h->q3", h.q3);
    dumpLong("h->always1_1", h.always1_1);
    dumpLong("h->offsetTexIndex", h.offsetTexIndex);
    dumpLong("h->offsetVertConst", h.offsetVertConst);
    dumpLong("h->altHeaderSize", h.altHeaderSize);
    dumpLong("h->numVerts", h.numVerts);
    dumpLong("h->vertSectionSize", h.vertSectionSize);
    dumpLong("h->altNumIndex", h.altNumIndex);
    dumpLong("h->numFloatSets", h.numFloatSets);
    dumpLong("h->always1_2", h.always1_2);
    dumpLongArray("h->fa3", h.fa3, 2);
    dumpFloatArray("h->floatSet0", h.floatSet0, 4);
    dumpFloatArray("h->floatSet1", h.floatSet1, 4);
    dumpFloatArray("h->floatSet2", h.floatSet2, 4);
    dumpFloatArray("h->floatSet3", h.floatSet3, 4);
}

void dumpModelPrimitive(const model_primitive& p) {
    logMessage(1, "\n]##===##[ M O D E L   P R I M I T I V E (size: %d)]##===##[", 216);
    dumpModelVertexHeader(p.header);
    auto shorts = [](const char* label, const std::vector<int16_t>& values, int64_t count) {
        if (count <= 0) return;
        dumpShortArray(label, values.data(), static_cast<long>(count));
    };
    shorts("h->altSeq1", p.altSeq1, static_cast<int64_t>(p.altSeq1.size()));
    shorts("h->seqData1", p.seqData1, std::min<int64_t>(p.header.numSeq1, static_cast<int64_t>(p.seqData1.size())));
    shorts("h->seqData2", p.seqData2, std::min<int64_t>(p.header.numSeq2, static_cast<int64_t>(p.seqData2.size())));
    dumpShort("h->texNum", p.texNum);
    dumpLong("h->always8372234_1", p.always8372234_1);
    dumpLong("h->always2044_1", p.always2044_1);
    dumpLong("h->always97_1", p.always97_1);
    dumpLong("h->f1", p.f1);
    dumpLong("h->vertSize", p.vertSize);
    dumpLong("h->texModify", p.texModify);
}

// The early reader's indices and vertices as read, to four files in the working directory.
void QV3_Loader::dumpToFiles() {
    auto open = [](const char* name) {
        logMessage(3, "Writing %s", name);
        int error = 0;
        std::FILE* f = openDumpFile(name, &error);
        if (!f) logMessage(3, "ERROR: Unable to open '%s' - %s", name, openErrorText(error));
        return f;
    };
    auto close = [](std::FILE* f, const char* name) { closeDumpFile(f, name, 3, "QV3_Loader::dumpToFiles( )"); };
    if (std::FILE* f = open("wpnIndexBinary.mdl")) {
        for (uint32_t i : indices) {
            const uint16_t low = static_cast<uint16_t>(i);
            std::fwrite(&low, 2, 1, f);
        }
        close(f, "wpnIndexBinary.mdl");
    }
    if (std::FILE* f = open("wpnIndexAscii.mdl")) {
        for (size_t k = 0; k < indices.size(); ++k) std::fprintf(f, "%d:  %d\n", static_cast<int>(k), static_cast<int>(indices[k]));
        close(f, "wpnIndexAscii.mdl");
    }
    if (std::FILE* f = open("wpnVertexBinary.mdl")) {
        if (!vertices.empty()) std::fwrite(vertices.data(), sizeof(qv3_model_vertex), vertices.size(), f);
        close(f, "wpnVertexBinary.mdl");
    }
    if (std::FILE* f = open("wpnVertexAscii.mdl")) {
        const int64_t stride =
            header.numVerts > 0 ? (static_cast<int64_t>(header.vertSectionSize) - 192) / header.numVerts : 0;
        if (stride == 48) {
            for (size_t v = 0; v < vertices.size(); ++v) {
                const qv3_model_vertex& x = vertices[v];
                std::fprintf(f, "%d: ( %f\t%f\t%f\t) ( %f\t%f\t%f\t) [ %d %d %d %d ] (%f\t%f\t%f\t) ( %f\t%f )\n",
                             static_cast<int>(v), x.position[0], x.position[1], x.position[2], x.weights[0], x.weights[1],
                             x.weights[2], x.bones[0], x.bones[1], x.bones[2], x.bones[3], x.aux[0], x.aux[1], x.aux[2],
                             x.uv[0], x.uv[1]);
            }
        } else {
            logMessage(3, "---===[ U N S U P P O R T E D   V E R T E X   S T R I D E (%ld) ]===---", static_cast<long>(stride));
        }
        close(f, "wpnVertexAscii.mdl");
    }
    logMessage(3, "Done...");
}
