#pragma once
// Edition-3 character models as they lie in a character archive item: the base header and its
// size-offset records, the data header, and per primitive a vertex header followed by its tables,
// vertices and strip indices. Offsets in the base header count from the item's start, in the data
// header from the data header's start, in a vertex header from the primitive's start.
#include <cstdint>

#pragma pack(push, 1)
struct model_base_header {
    int32_t f1;              // not interpreted
    int32_t modelID;         // the model's identifier; its animations start with the same value
    int32_t numTex;          // at most 5
    int32_t texOffset;       // the model's texture batch, from the item's start; at least 748
    int32_t modelBaseSize;   // not interpreted
    int32_t baseHeaderSize;  // bytes from the item's start to the data header; a multiple of 16
    int32_t f2;              // not interpreted
    int32_t always1_1;       // must be 1
    int32_t fa3[8];          // not interpreted
};

struct qv3_model_size_offset {
    int32_t headerSizeTexOffsets;  // dumped only
    int32_t fa1[3];                // not interpreted
};

struct qv3_model_data_header {
    int32_t modelDataMarker;    // not validated
    int32_t always3_1;          // not validated
    int32_t offsetMatSet1;      // joint bind matrices
    int32_t numMatSet1;         // number of joints
    int32_t offsetMatSeq1;      // parent bytes
    int32_t numMatSet2;         // matrices of set 2
    int32_t offsetMatSeq2;      // set-2 joint bytes; end of the parent bytes
    int32_t offsetMatSet2;      // set-2 matrices; end of the set-2 joint bytes
    int32_t numVertexArrays;    // main primitives
    int32_t offsetVertHead;     // first main primitive
    int32_t numAltVertArrays;   // alternative primitives
    int32_t offsetAltVertHead;  // first alternative primitive
    int32_t numTex;             // texture indices are taken modulo this
    int32_t offsetTexIndex;     // texture index data
    int32_t totalModelTex;      // bound of texture numbers in the texture decoder
    int32_t offsetTexSeq;       // texture sequence pairs; end of the texture index data
    int32_t qa4[2];             // not interpreted
    int32_t offsetQ5;           // end of the texture sequence pairs, start of opaque section 1
    int32_t q6;                 // not interpreted
    int32_t offsetQ7;           // end of opaque section 1
    int32_t q8;                 // not interpreted
    int32_t offsetQ9;           // traced only
    int32_t offsetQ10;          // start of opaque section 2, which runs to offsetVertHead
    int32_t offsetQ11;          // traced only
    int32_t always1_1;          // not validated
    int32_t fa2[6];             // not interpreted
};

struct model_vertex_header {
    int32_t vertSegmentSize;   // bytes from this primitive to the next
    int32_t f1;                // not interpreted
    int32_t vertHeaderSize;    // vertices start this far in
    int32_t q1;                // not interpreted
    int32_t numIndex;          // strip indices
    int32_t numAltSeq;         // altSeq1 holds three shorts per entry
    int32_t altOffsetSeq1;     // not interpreted
    int32_t numSeq1;           // palette entries from seqData1
    int32_t offsetSeq1;        // with offsetSeq2, the length of seqData1
    int32_t numSeq2;           // palette entries from seqData2
    int32_t offsetSeq2;        // end of seqData1, start of seqData2
    int32_t q2;                // not interpreted
    int32_t q3;                // not interpreted
    int32_t always1_1;         // not validated
    int32_t offsetTexIndex;    // the texture number; end of seqData2
    int32_t offsetVertConst;   // the four constant longs
    int32_t altHeaderSize;     // not interpreted
    int32_t numVerts;          // vertices
    int32_t vertSectionSize;   // end of the vertex section
    int32_t altNumIndex;       // not interpreted
    int32_t numFloatSets;      // not interpreted
    int32_t always1_2;         // not validated
    int32_t fa3[2];            // not interpreted
    float floatSet0[4];        // not interpreted
    float floatSet1[4];
    float floatSet2[4];
    float floatSet3[4];
};

struct qv3_model_vertex {
    float position[3];  // bind-pose position
    float weights[3];   // w1, w2, w3; the fourth weight is what they leave of 1
    uint8_t bones[4];   // palette slots b0 to b3, paired crosswise with the weights
    float aux[3];       // not read
    float uv[2];        // texture coordinates
};

struct qv3_model_vertex_small {
    float position[3];  // position
    float aux[3];       // not read
    float uv[2];        // texture coordinates
};

struct qv3_tex_seq {
    int32_t texIndex;     // low 16 bits: the texture number, modulo the data header's numTex
    int32_t texModifier;  // kept with the primitive
};
#pragma pack(pop)

static_assert(sizeof(model_base_header) == 64);
static_assert(sizeof(qv3_model_size_offset) == 16);
static_assert(sizeof(qv3_model_data_header) == 128);
static_assert(sizeof(model_vertex_header) == 160);
static_assert(sizeof(qv3_model_vertex) == 48);
static_assert(sizeof(qv3_model_vertex_small) == 32);
static_assert(sizeof(qv3_tex_seq) == 8);
