#pragma once
// Edition-2 map files (".map"): the file header, then either a texture section and the base
// header or neither, the block-offset record, the primitive blocks and the material table.
#include <cstdint>
#include <vector>

#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV2TexSectionWriter.h"

inline constexpr size_t kQV2MapFileHeaderBytes = 32;
inline constexpr int32_t kQV2NoTexturesMarker = 0x20010730;

// A vertex as the file stores it: position, bytes of no meaning (zero), texture coordinates.
struct QV2Vertex {
    float x, y, z, u, v;
};
struct QV2VertexGroup {
    int32_t stride = 20;  // 20, 24, 32 or 36
    std::vector<QV2Vertex> verts;
    float filler = 0.0f;  // each float between a vertex's position and its texture coordinates
};
struct QV2StaticRange {
    int32_t texNum = 0;
    int32_t vertexSet = 0;
    uint16_t primType = 3;  // 3 list of numPrims triangles; above 3 numPrims strips of primType
    int32_t numPrims = 0;
};
struct QV2TriRange {
    uint16_t numIndicies = 0;
    uint8_t blended = 0;    // q1_mtr
    uint8_t primType = 1;   // 1 strip, 3 list
};
struct QV2VarRange {
    int32_t texNum = 0;
    int32_t vertexSet = 0;
    std::vector<QV2TriRange> tris;
};
// One primitive; ranges holds static or variable ranges by the primitive's kind.
struct QV2StaticPrim {
    float minExtent[4] = {0, 0, 0, 1};
    float maxExtent[4] = {0, 0, 0, 1};
    std::vector<QV2StaticRange> ranges;
    std::vector<QV2VertexGroup> groups;
    std::vector<uint16_t> indices;
};
struct QV2VarPrim {
    float minExtent[4] = {0, 0, 0, 1};
    float maxExtent[4] = {0, 0, 0, 1};
    std::vector<QV2VarRange> ranges;
    std::vector<QV2VertexGroup> groups;
    std::vector<uint16_t> indices;
};
// A block lists variable primitives in its main and sub indexes and static ones in its multi
// index; an empty list writes no index (offset 0).
struct QV2Block {
    int32_t group = 0;
    std::vector<QV2VarPrim> mainPrims;
    std::vector<QV2VarPrim> subPrims;
    std::vector<QV2StaticPrim> multiPrims;
};
struct QV2Map {
    bool withTextures = true;              // a texture section (possibly of no batch) at 32
    std::vector<QV2TexBatch> textures;
    std::vector<uint16_t> materialIds;     // the material table: texture keys
    std::vector<QV2Block> blocks;
};

// The record writers.
void writeQV2MapFileHeader(ByteWriter& out, int32_t mapFileSize, int32_t texDataSize, int32_t q2 = 0);
void writeQV2MapBaseHeader(ByteWriter& out, int32_t mainSceneID, int32_t sizeAllPrimData);
void writeQV2MapOffsetUnknown(ByteWriter& out, int32_t numBlocks, int32_t offsetMaterials, int32_t numMaterials);
void writeQV2MapMaterial(ByteWriter& out, uint16_t id);
void writeQV2MapOffsetPrims(ByteWriter& out, int32_t group, int32_t sizeAllPrims, int32_t offsetMain, int32_t offsetSub,
                            int32_t offsetMulti);
void writeQV2PrimBaseHeader(ByteWriter& out, const float minExtent[4], const float maxExtent[4], int32_t offsetIndex,
                            int32_t sizeIndexData);
void writeQV2StaticRange(ByteWriter& out, const QV2StaticRange& range);
void writeQV2VarRange(ByteWriter& out, const QV2VarRange& range);
void writeQV2VertexSizes(ByteWriter& out, const std::vector<QV2VertexGroup>& groups);
void writeQV2VertexGroup(ByteWriter& out, const QV2VertexGroup& group);
void writeQV2StaticPrim(ByteWriter& out, const QV2StaticPrim& prim);
void writeQV2VarPrim(ByteWriter& out, const QV2VarPrim& prim);
// A block at the writer's end; its sizeAllPrims reaches the end of what it wrote.
void writeQV2Block(ByteWriter& out, const QV2Block& block);

// The whole file.
std::vector<uint8_t> qv2MapBytes(const QV2Map& map);
