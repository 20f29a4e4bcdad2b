#pragma once
// Edition-4 model files (".bin") as they lie on disk: the texture section's records and the
// primitive records of the model section. The section table is plain longs; the model header
// shared with edition 2 is in QV4ModelHeaderRecords.h.
#include <cstdint>

#pragma pack(push, 1)

// The type long of a model section (also the model header's modelMarker).
constexpr uint32_t kQV4ModelSectionType = 0xffff0003u;

// Texture format 21: 32-bit pixels stored blue, green, red, alpha.
constexpr uint32_t kQV4TexFormatUncompressed = 21;

struct qv4_tex_header {
    int16_t numT1;  // texture records
    int16_t numT2;  // expected equal to numT1
    int32_t f1_th;  // not interpreted
    int32_t f2_th;  // not interpreted
    int32_t f3_th;  // not interpreted
};
static_assert(sizeof(qv4_tex_header) == 16, "texture header is 16 bytes");

struct qv4_tex_type1 {
    int32_t xRes;   // kept and dumped
    int32_t yRes;
    int16_t flag1;
    int16_t flag2;
    int32_t f1_tt1;
};
static_assert(sizeof(qv4_tex_type1) == 16, "type 1 is 16 bytes");

struct qv4_tex_type2 {
    int32_t marker;      // not interpreted
    int32_t numTex;      // images of the record
    int32_t f1_tt2;      // not interpreted
    int32_t offsetType3; // first type 3 record, from this record's own position
};
static_assert(sizeof(qv4_tex_type2) == 16, "type 2 is 16 bytes");

struct qv4_tex_type3 {
    int32_t f1_tt3, f2_tt3, f3_tt3, f4_tt3, f5_tt3, f6_tt3, f7_tt3, f8_tt3; // not interpreted
    int32_t xRes;          // width in pixels
    int32_t yRes;          // height in pixels
    uint32_t texFormat;    // "DXT1", "DXT3" in file byte order, or 21
    int32_t mipMapCount;   // not interpreted
    int32_t texDataSize;   // image bytes read and uploaded
    int32_t mipMap1Size, mipMap2Size, mipMap3Size, mipMap4Size, mipMap5Size, mipMap6Size; // not interpreted
    int32_t numOffsets;    // not interpreted
    int32_t offsetTexData; // image, from this record's own position
    int32_t mipMap1Off, mipMap2Off, mipMap3Off, mipMap4Off, mipMap5Off, mipMap6Off; // not interpreted
    int32_t q1_tt3;        // not interpreted
};
static_assert(sizeof(qv4_tex_type3) == 112, "type 3 is 112 bytes");

struct qv4_prim_header {
    int32_t vertexSectSize;        // whole primitive; the next starts this far on
    int32_t f1_vp;                 // not interpreted
    int32_t headerSize;            // not interpreted
    int32_t q1_vp_modelPartNum;    // not interpreted
    int32_t q2_vp_modelPartSelect; // not interpreted
    int32_t q3_vp_count;           // not interpreted
    int32_t q4_vp_offset_q3;       // not interpreted
    int32_t numSeq1Data;           // joint numbers of the palette
    int32_t offsetSeq1Data;
    int32_t numSeq2Data;           // bone numbers of the palette
    int32_t offsetSeq2Data;
    int32_t q5_vp_lowPart;         // not interpreted
    int32_t q6_vp_highPart;        // not interpreted
    int32_t numTexID;              // texture numbers; the first one is drawn
    int32_t offsetTexIDs;
    int32_t offsetStaticData;      // the vertex type header
    int32_t numStaticData;         // not interpreted
    int32_t f2_vp;                 // not interpreted
    float q7_vp;                   // not interpreted
    float q8_vp;                   // not interpreted
    int32_t f3_vp, f4_vp, f5_vp, f6_vp; // not interpreted
    float q9_vp[4];                // not interpreted
    float q10_vp[4];               // not interpreted
    float q11_vp[4];               // not interpreted
};
static_assert(sizeof(qv4_prim_header) == 144, "primitive header is 144 bytes");

struct qv4_vertex_type_header {
    int32_t staticData[4]; // not interpreted
    int32_t numVertSet;    // vertex sets
    int32_t f1_vd;         // not interpreted
    int32_t q2_vd;         // not interpreted
};
static_assert(sizeof(qv4_vertex_type_header) == 28, "vertex type header is 28 bytes");

// Offsets count from the header's own position H.
struct qv4_vert_data_header {
    int32_t fa2_vd[16];      // not interpreted
    int32_t numIndex;        // 16-bit strip indices
    int32_t numVertex;
    int32_t vertexSize;      // texture coordinates are drawn only at 64
    int32_t q3_vd;           // not interpreted
    int32_t offsetIndexData;
    int32_t offsetVertData;  // vertices start 32 bytes after it
    int32_t offsetSeqOrder;  // palette reorder list
};
static_assert(sizeof(qv4_vert_data_header) == 92, "vertex data header is 92 bytes");

struct qv4_vertex {
    float position[3];   // bind pose
    float f1_v[3];       // not interpreted
    float u, v;          // texture coordinates
    float selectors[4];  // 34 + 3 x a slot of the set's palette
    float weights[4];    // one per selector
};
static_assert(sizeof(qv4_vertex) == 64, "vertices are 64 bytes");

#pragma pack(pop)
