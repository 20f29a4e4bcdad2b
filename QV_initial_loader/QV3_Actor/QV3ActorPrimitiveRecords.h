#pragma once
// One primitive of an edition-3 actor as loaded: its vertex header, palette sequences, vertices,
// strip indices and texture.
#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/UnclearedArray.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorRecords.h"

struct model_primitive {
    model_vertex_header header{};
    std::vector<int16_t> altSeq1;   // numAltSeq x 3
    std::vector<int16_t> seqData1;  // joint numbers of the palette's first part
    std::vector<int16_t> seqData2;  // set-2 numbers of its second part
    int16_t texNum = 0;
    int32_t always8372234_1 = 0;
    int32_t always2044_1 = 0;
    int32_t always97_1 = 0;
    int32_t f1 = 0;
    int32_t vertSize = 0;           // 48 or 32
    int32_t texModify = 0;
    // Read whole or left empty, so not cleared before the read: the largest arrays of a load
    // would otherwise be written twice.
    UnclearedArray<qv3_model_vertex> verts48;        // exactly one of the two holds numVerts
    UnclearedArray<qv3_model_vertex_small> verts32;
    UnclearedArray<uint32_t> indices;
    uint32_t texture = 0;           // GL texture name; it belongs to g_texMgr
    bool indicesInRange = false;    // every strip index names one of the vertices
    // Set once a draw has written this primitive's error line: a new load starts clear, so a
    // line is written once per primitive and load, never in every frame.
    mutable bool drawErrorReported = false;

    int32_t numVerts() const { return static_cast<int32_t>(vertSize == 48 ? verts48.size() : verts32.size()); }
    int32_t numIndex() const { return static_cast<int32_t>(indices.size()); }
};
