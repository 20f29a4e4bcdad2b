#pragma once
// Edition-3 character models as archive items: the base header and its size-offset records, the
// data header, the matrix sets with the joint hierarchy, the texture tables, two opaque sections,
// the main and alternative primitives and the model's texture batch.
#include <array>
#include <cstdint>
#include <vector>

#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV3TextureBatchWriter.h"

// A 4x4 matrix as the model holds it in memory: row-major, translation in elements 3, 7 and 11.
// The writer stores it transposed, as the files do.
using QV3Matrix = std::array<float, 16>;
QV3Matrix qv3Identity();
QV3Matrix qv3Translation(float x, float y, float z);

struct QV3ActorVertex {
    float position[3] = {0, 0, 0};
    float weights[3] = {1, 0, 0};
    uint8_t bones[4] = {0, 0, 0, 0};  // b0..b3; b2 goes with weights[0], b1 with [1], b0 with [2]
    float uv[2] = {0, 0};
};

struct QV3ActorPrimitive {
    std::vector<int16_t> seqData1;    // joints of the palette's first part
    std::vector<int16_t> seqData2;    // set-2 matrices of its second part
    std::vector<int16_t> altSeq1;     // three shorts per entry
    int16_t texNum = 0;               // texture pair
    bool smallVertices = false;       // 32-byte vertices (no weights or bones)
    std::vector<QV3ActorVertex> vertices;
    std::vector<uint32_t> indices;    // one triangle strip
};

struct QV3ActorModel {
    int32_t modelID = 1;
    int32_t numTexBase = 1;           // the base header's texture count (at most 5)
    int32_t sizeOffsetRecords = 0;
    std::vector<QV3Matrix> set1;      // bind matrices, one per joint
    std::vector<uint8_t> parents;     // matSeq1: parent joint, 0xFF for a root
    std::vector<QV3Matrix> set2;
    std::vector<uint8_t> set2Joints;  // the joint each set-2 matrix hangs on
    std::vector<int32_t> texIndexData;
    std::vector<std::array<int32_t, 2>> texSeq;  // texIndex, texModifier per pair
    int32_t numTex = 1;               // the data header's texture count
    int32_t totalModelTex = 1;
    int32_t opaque1Bytes = 16;
    int32_t opaque2Bytes = 8;
    std::vector<QV3ActorPrimitive> primitives;     // main
    std::vector<QV3ActorPrimitive> altPrimitives;  // alternative (alpha tested)
    std::vector<QV3TexImage> textures;
};

// Where the writer put things, from the item's start, for damaged copies.
struct QV3ActorLayout {
    int64_t dataHeader = 0;
    int64_t matSet1 = 0;
    int64_t matSeq1 = 0;
    int64_t texSeq = 0;
    std::vector<int64_t> primitives;  // main, then alternative
    int64_t texBatch = 0;
    int64_t size = 0;
};

// Offsets of fields inside the records, for patches.
namespace qv3actor_field {
constexpr int64_t kBaseNumTex = 8;
constexpr int64_t kBaseTexOffset = 12;
constexpr int64_t kBaseHeaderSize = 20;
constexpr int64_t kBaseAlways1 = 28;
constexpr int64_t kDataNumMatSet1 = 12;
constexpr int64_t kDataOffsetMatSeq1 = 16;
constexpr int64_t kDataNumMatSet2 = 20;
constexpr int64_t kDataOffsetMatSeq2 = 24;
constexpr int64_t kDataNumVertexArrays = 32;
constexpr int64_t kDataOffsetVertHead = 36;
constexpr int64_t kDataNumAltVertArrays = 40;
constexpr int64_t kDataNumTex = 48;
constexpr int64_t kDataOffsetTexSeq = 60;
constexpr int64_t kDataOffsetQ5 = 72;
constexpr int64_t kDataOffsetQ7 = 80;
constexpr int64_t kDataOffsetQ10 = 92;
constexpr int64_t kDataOffsetQ11 = 96;
constexpr int64_t kPrimSegmentSize = 0;
constexpr int64_t kPrimVertHeaderSize = 8;
constexpr int64_t kPrimNumIndex = 16;
constexpr int64_t kPrimNumAltSeq = 20;
constexpr int64_t kPrimNumSeq1 = 28;
constexpr int64_t kPrimNumVerts = 68;
constexpr int64_t kPrimVertSectionSize = 72;
constexpr int64_t kVertexBones = 24;
}  // namespace qv3actor_field

std::vector<uint8_t> qv3ActorItemBytes(const QV3ActorModel& model, QV3ActorLayout* layout = nullptr);

// A box from (x0, y0, z0) to (x1, y1, z1) as one strip (with degenerate joins), appended to the
// primitive, every vertex on palette slot `slot` with full weight.
void qv3AppendBox(QV3ActorPrimitive& primitive, const float lo[3], const float hi[3], uint8_t slot);

// The early single-model layout: 16-byte records from offset 0 (record 0's second value the model
// count, record k the offset of model k), then each model as a 720-byte header with two placing
// matrices, its 48-byte vertices and 32-bit strip indices, and at the header's texture offset a
// texture batch header, one sub header and width x height x 4 bytes of R, G, B, A.
struct QV3EarlyModel {
    QV3Matrix still = qv3Identity();  // places vertices whose bone bytes are all 0
    QV3Matrix moved = qv3Identity();  // places the others
    std::vector<QV3ActorVertex> vertices;
    std::vector<uint32_t> indices;
    uint16_t texWidth = 1;
    uint16_t texHeight = 1;
    std::vector<uint8_t> rgba = {255, 255, 255, 255};
};

// Where the early file's parts lie, for damaged copies.
struct QV3EarlyLayout {
    int64_t header = 0;   // the model's offset
    int64_t texture = 0;  // its batch header
};

namespace qv3early_field {
constexpr int64_t kNumTexNames = 8;
constexpr int64_t kNumVerts = 596;
constexpr int64_t kNumIndices = 604;
}  // namespace qv3early_field

std::vector<uint8_t> qv3EarlyModelFileBytes(const QV3EarlyModel& model, QV3EarlyLayout* layout = nullptr);
