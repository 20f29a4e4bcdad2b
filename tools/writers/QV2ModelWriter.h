#pragma once
// Writer of the edition-2 model file (".mdl"): the 64-byte base header, the shared model header
// and skeleton blocks, the vertex offset header, the large and small primitives with their
// vertices and index lists, and a texture section at the end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV4ModelHeaderWriter.h"

struct QV2LargeVertexDesc {
    float position[3] = {0, 0, 0};
    float weights[4] = {1, 0, 0, 0};
    float u = 0, v = 0;
    uint8_t palette[4] = {0, 255, 255, 255};
};

struct QV2SmallVertexDesc {
    float position[4] = {0, 0, 0, 1};
    float weights[4] = {1, 0, 0, 0};
    float u = 0, v = 0;
    int16_t matIndex[4] = {0, -1, -1, -1};
};

struct QV2LargePrimDesc {
    std::vector<int16_t> seqData1;   // joints of the palette
    std::vector<int16_t> seqData2;   // bones of the palette
    int32_t texID = 0;               // entry of the texture id mapping
    int32_t q1_vpdh = 0;             // 1: drawn with the alpha test off
    int32_t startIndex = 0;
    int32_t numIndex = 0;
    int32_t paddingAfter = 0;        // spare bytes counted in headerSize behind the end marker
};

struct QV2SmallPrimDesc {
    int32_t texID = 0;
    int32_t startIndex = 0;
    int32_t numIndex = 0;
    int32_t afterLarge = 0;          // q8_vpdh: the large primitive it follows
    int32_t offsetTexIDs = 112;      // the reader takes the tex header at 112 whatever this says
};

struct QV2ModelDesc {
    int32_t modelID = 1;
    QV4Skeleton skeleton;            // joints, bones, texture tables
    std::vector<QV2LargeVertexDesc> largeVerts;
    std::vector<int16_t> largeIndices;
    std::vector<QV2LargePrimDesc> largePrims;
    std::vector<QV2SmallVertexDesc> smallVerts;
    std::vector<int16_t> smallIndices;
    std::vector<QV2SmallPrimDesc> smallPrims;
    std::vector<uint8_t> texSection; // written at the end; none when empty
};

// Where the writer put things, for tests that damage a file.
struct QV2ModelLayout {
    size_t modelHeader = 64;
    size_t vertexOffsetHeader = 192;
    std::vector<size_t> largePrims;  // absolute start of each primitive
    std::vector<size_t> smallPrims;
    size_t largeVerts = 0, largeIndices = 0, smallVerts = 0, smallIndices = 0;
    size_t texSection = 0;           // 0 when there is none
};

// Byte offsets inside the records, for patches.
namespace qv2_model_field {
constexpr size_t baseTexOffset = 12;
constexpr size_t vohNumSet1Verts = 0, vohOffsetSet1Verts = 4, vohNumSet2Verts = 8, vohOffsetSet2Verts = 12,
                 vohOffsetSet1Index = 16, vohOffsetSet2Index = 20;
// From a primitive's start.
constexpr size_t primHeaderSize = 0;
constexpr size_t largeSeq = 8, largeData = 24, smallData = 8;
constexpr size_t dataOffsetTexIDs = 4, dataOffsetEndMarker = 8, dataQ1 = 16, dataStartIndex = 92, dataNumIndex = 96,
                 dataQ8 = 100;
}

// One record each, appended to out.
void writeQV2LargeVertex(ByteWriter& out, const QV2LargeVertexDesc& v);
void writeQV2SmallVertex(ByteWriter& out, const QV2SmallVertexDesc& v);
void writeQV2LargePrim(ByteWriter& out, const QV2LargePrimDesc& prim, int32_t endMarker);
void writeQV2SmallPrim(ByteWriter& out, const QV2SmallPrimDesc& prim, int32_t endMarker);

std::vector<uint8_t> qv2ModelFileBytes(const QV2ModelDesc& desc, QV2ModelLayout* layout = nullptr);
