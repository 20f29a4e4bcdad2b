#pragma once
// The model header shared by edition-2 ".mdl" and edition-4 ".bin" files, as it lies on disk.
// Every offset counts from the position at which the header itself starts (the base).
#include <cstdint>

#pragma pack(push, 1)

struct qv4_model_header {
    int32_t modelMarker;         // section type in edition 4; not interpreted
    int32_t modelNum;            // not interpreted
    int32_t offsetMatSet1;       // joint matrices
    int32_t numMatSet1;          // joints: joint matrices and hierarchy bytes
    int32_t offsetSeqDat1;       // hierarchy bytes
    int32_t numMatSet2;          // bones: bone matrices and bone-to-joint pairs
    int32_t offsetSeqDat2;       // bone-to-joint pairs
    int32_t offsetMatSet2;       // bone matrices
    int32_t numVertSects;        // primitives
    int32_t offsetVertSects;     // first primitive
    int32_t numAltVertSects;     // edition 2 only
    int32_t offsetAltVertSects;  // edition 4: byte bound of the primitive list
    int32_t numTexSetIDs;        // texture set numbers
    int32_t offsetTexSetIDs;
    int32_t numTexIDMapping;     // texture mapping pairs
    int32_t offsetTexIDMapping;
    int32_t offsetAltModelHeader; // not interpreted
    int32_t numQuatData;         // packed rotation records
    int32_t offsetQuatData;
    int32_t numQ5_mh;            // rotation assembly records
    int32_t offsetQ5_mh;
    int32_t f2_mh;               // not interpreted
    int32_t offset_f3_mh;        // not interpreted
    int32_t offset_f4_mh;        // not interpreted
    int32_t offsetExtents;       // the 8 extents
    float q6_mh;                 // not interpreted
    int32_t f5_mh;               // not interpreted
    int32_t f6_mh;               // not interpreted
    int32_t offset_q7_mh;        // a long holding the affine block's offset (0 = none)
    int32_t f7_mh;               // not interpreted
    int32_t f8_mh;               // not interpreted
    int32_t f9_mh;               // not interpreted
};
static_assert(sizeof(qv4_model_header) == 128, "model header is 128 bytes");

// One packed rotation: x, y, z over 32768, w completed.
struct qv4_quat_data {
    int16_t x;
    int16_t y;
    int16_t z;
};
static_assert(sizeof(qv4_quat_data) == 6, "packed rotation is 6 bytes");

// The record of one rotation assembly at offsetQ5_mh + 8 * i.
struct qv4_quat_assembly_record {
    int32_t count;         // entries of 8 bytes
    int32_t offsetEntries; // from the base
};
static_assert(sizeof(qv4_quat_assembly_record) == 8, "assembly record is 8 bytes");

#pragma pack(pop)
