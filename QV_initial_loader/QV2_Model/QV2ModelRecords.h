#pragma once
// The edition-2 model file (".mdl") as it lies on disk, apart from the shared model header and
// its skeleton blocks. Offsets in the model header and the vertex offset header count from file
// offset 64; offsets inside a primitive count from the primitive's first byte.
#include <cstdint>

#pragma pack(push, 1)

// The first 64 bytes of the file; the model keeps them whole.
struct qv2_model_base_header {
    uint8_t u0[4];             // not read
    int32_t modelID;           // the id the animation holder matches
    uint8_t u8[4];             // not read
    int32_t offsetTexData;     // absolute offset of the texture section, 0 = none
    uint8_t u16[48];           // not read
};
static_assert(sizeof(qv2_model_base_header) == 64, "base header is 64 bytes");

// At file offset 192, right after the model header.
struct qv2_vertex_offset_header {
    int32_t numSet1Verts;      // large-set vertices
    int32_t offsetSet1Verts;
    int32_t numSet2Verts;      // small-set vertices
    int32_t offsetSet2Verts;
    int32_t offsetSet1Index;   // large-set index list
    int32_t offsetSet2Index;   // small-set index list
    int32_t numQ1_voh;         // not read
    int32_t numQ2_voh;         // not read
    int32_t offsetQ3_voh;      // not read
    int32_t f1_voh;            // not read
    int32_t f2_voh;            // not read
    int32_t f3_voh;            // not read
};
static_assert(sizeof(qv2_vertex_offset_header) == 48, "vertex offset header is 48 bytes");

// Opens every primitive.
struct qv2_model_prim_size_header {
    int32_t headerSize;        // bytes from this primitive's start to the next one's
    int32_t f1_vpsh;           // not read
};
static_assert(sizeof(qv2_model_prim_size_header) == 8, "size header is 8 bytes");

// Large primitives only: the two halves of the matrix palette.
struct qv2_model_prim_seq_header {
    int32_t numSeq1Data;       // joint indices (i16)
    int32_t offsetSeq1Data;    // from the primitive's start
    int32_t numSeq2Data;       // bone indices (i16)
    int32_t offsetSeq2Data;
};
static_assert(sizeof(qv2_model_prim_seq_header) == 16, "seq header is 16 bytes");

struct qv2_model_prim_data_header {
    int32_t numTexID;          // not read
    int32_t offsetTexIDs;      // tex header, from the primitive's start
    int32_t offsetEndMarker;   // end marker, from the primitive's start
    int32_t numVertex4fs;      // not read
    int32_t q1_vpdh;           // large primitives: 1 = alpha test off
    int32_t f1_vpdh;           // not read
    int32_t f2_vpdh;           // not read
    float q2_vpdh[4];          // not read
    float q3_vpdh[4];          // not read
    float q4_vpdh[4];          // not read
    float q5_vpdh[4];          // not read
    int32_t startIndex;        // first index in the set's index list
    int32_t numIndex;          // indices of the one triangle strip
    int32_t q8_vpdh;           // small primitives: the large primitive they follow
};
static_assert(sizeof(qv2_model_prim_data_header) == 104, "data header is 104 bytes");

struct qv2_model_prim_tex_header {
    int32_t texID;             // entry of the texture id mapping
    int32_t f1_vtb;            // not read
    int32_t f2_vtb;            // not read
    int32_t f3_vtb;            // not read
};
static_assert(sizeof(qv2_model_prim_tex_header) == 16, "tex header is 16 bytes");

struct qv2_model_prim_end_marker {
    int32_t endMarker;         // read and dumped only
    int32_t f1_vem;
    int32_t f2_vem;
    int32_t f3_vem;
};
static_assert(sizeof(qv2_model_prim_end_marker) == 16, "end marker is 16 bytes");

struct qv2_large_vertex {
    float position[3];         // x, y, z
    float weights[4];          // of palette slots 0 to 3
    int16_t u28[4];            // not read
    float u;                   // texture coordinates
    float v;
    uint8_t paletteIndex[4];   // palette entry per slot; 255 stands for entry 0
};
static_assert(sizeof(qv2_large_vertex) == 48, "large vertex is 48 bytes");

struct qv2_small_vertex {
    float position[4];         // x, y, z, w
    float weights[4];          // of matrices 0 to 3
    float u32[4];              // not read
    float u;                   // texture coordinates
    float v;
    uint8_t u56[8];            // not read
    int16_t matIndex[4];       // 0: a joint, 1-3: bones; -1 = the identity
};
static_assert(sizeof(qv2_small_vertex) == 72, "small vertex is 72 bytes");

#pragma pack(pop)

// A palette byte that stands for entry 0.
constexpr uint8_t kQV2PaletteDefault = 255;
// A small vertex matrix index that stands for the identity.
constexpr int16_t kQV2NoMatrix = -1;
// Offsets of the model header and the small primitive's tex header.
constexpr int32_t kQV2ModelBase = 64;
constexpr int32_t kQV2SmallTexHeaderAt = 112;
