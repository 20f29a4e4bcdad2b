#pragma once
// On-disk records of the edition-2 map file; the texture section's are in QV2TexRecords.h.
#include <cstdint>

// The word at offset 32 of a map without a texture section, and the offset record's marker.
inline constexpr int32_t kQV2MainSceneMarker = 0x20010730;

#pragma pack(push, 1)

struct qv2_map_file_header {
    uint32_t mapFileID;   // not checked
    int32_t mapFileSize;  // an index is followed only when it starts below this
    int32_t q1;           // not interpreted
    int32_t f1;           // not interpreted
    int32_t q2;           // not interpreted (mainSceneID without a texture section)
    int32_t texDataSize;  // size of the texture section at 32 (sizeAllPrimData without one)
    int32_t f2;           // not interpreted
    int32_t f3;           // not interpreted
};
static_assert(sizeof(qv2_map_file_header) == 32);

struct qv2_map_base_header {
    int32_t mainSceneID;      // kept and dumped
    int32_t sizeAllPrimData;  // kept and dumped
    int32_t f1;               // kept and dumped
    int32_t f2;               // kept and dumped
};
static_assert(sizeof(qv2_map_base_header) == 16);

struct qv2_map_offset_unknown {
    int32_t mainSceneMarker;    // kQV2MainSceneMarker
    int32_t numMapOffsetPrims;  // primitive blocks
    int32_t offsetUnknownData;  // material table, from the layout's base
    int32_t numUnknowDataSets;  // material records; 0 = none
};
static_assert(sizeof(qv2_map_offset_unknown) == 16);

// One material: a texture key.
struct qv2_map_unknown_data {
    uint16_t q1;         // not interpreted
    uint16_t id;         // texture key; 0 = ranges using it are not drawn
    uint8_t q2;          // not interpreted
    uint8_t q3;          // not interpreted
    uint8_t q4;          // not interpreted
    uint8_t q5;          // not interpreted
    int32_t endMarker;   // not interpreted
    int32_t f1;          // not interpreted
};
static_assert(sizeof(qv2_map_unknown_data) == 16);

struct qv2_map_offset_prims {
    int32_t f1;               // group of every primitive of the block; 0 = none
    int32_t sizeAllPrims;     // bytes from this block's start to the next one's
    int32_t offsetMainPrim;   // variable primitive index, from the block start; 0 = none
    int32_t offsetSubPrim;    // variable primitive index, from the block start; 0 = none
    int32_t offsetMultiPrim;  // static primitive index, from the block start; 0 = none
};
static_assert(sizeof(qv2_map_offset_prims) == 20);

struct qv2_map_prim_base_header {
    float minExtent[4];     // x, y, z, w; the first primitive's places the camera
    float maxExtent[4];     // x, y, z, w
    int32_t headerSize;     // not interpreted
    int32_t offsetIndex;    // from the primitive's start to its indices
    int32_t sizeIndexData;  // bytes of 16-bit indices
};
static_assert(sizeof(qv2_map_prim_base_header) == 44);

struct qv2_map_prim_static_ranges {
    int32_t texNum;     // material table index
    int32_t vertexSet;  // vertex-size table index
    uint16_t primType;  // 3 list; above 3 strips of primType indices; below 3 invalid
    uint16_t q2;        // not interpreted
    int32_t numPrims;   // triangles (list) or strips
};
static_assert(sizeof(qv2_map_prim_static_ranges) == 16);

struct qv2_map_tri_header {
    int32_t texNum;        // material table index
    int32_t vertexSet;     // vertex-size table index
    int32_t numTriRanges;  // qv2_map_tri_ranges that follow
};
static_assert(sizeof(qv2_map_tri_header) == 12);

struct qv2_map_tri_ranges {
    uint16_t numIndicies;   // indices of the range
    uint8_t q1_mtr;         // non-zero: blended
    uint8_t primType;       // 1 strip, 3 list
    uint16_t startVertNum;  // not interpreted
    uint16_t endVertNum;    // not interpreted
};
static_assert(sizeof(qv2_map_tri_ranges) == 8);

struct qv2_vertex_size_header {
    int32_t sizeVertexData;  // bytes of all vertex groups
    int32_t numVertexSizes;  // qv2_vertex_size_data entries
};
static_assert(sizeof(qv2_vertex_size_header) == 8);

struct qv2_vertex_size_data {
    int32_t offsetToVerts;   // from the start of the vertex data
    int32_t sizeVertex;      // stride: 20, 24, 32 or 36
    int32_t sizeVertexData;  // bytes of the group
};
static_assert(sizeof(qv2_vertex_size_data) == 12);

#pragma pack(pop)
