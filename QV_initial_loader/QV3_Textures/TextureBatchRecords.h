#pragma once
// Edition-3 texture batches: a batch header, then one segment per texture (a sub header and the
// texture's pixels). Batches lie in a scene's own texture segment, in texture-only archive items
// and in a model's texture section.
#include <cstdint>

#pragma pack(push, 1)
struct qv3_tex_batch_header {
    int32_t texBatchSegMarker;    // -1 in a batch
    int32_t f1;                   // 0 in a texture-only item
    int32_t texBatchHeaderSize;   // 32
    int32_t texBatchSize;         // not interpreted
    int32_t f2;                   // 0 in a texture-only item
    int32_t numBatchedTex;        // textures in the batch
    int32_t fa3[2];               // not interpreted
};

struct qv3_tex_sub_header {
    int32_t texHeaderSegMarker;   // not interpreted
    int32_t f4;                   // not interpreted
    uint16_t width;               // pixels
    uint16_t height;              // pixels
    uint8_t bpp;                  // bits per pixel: 16, 24 or 32
    uint8_t endFillerSize;        // not interpreted
    uint16_t f5;                  // not interpreted
    int32_t texSize;              // bytes of pixel data
    int32_t texHeaderSegSize;     // whole segment; the distance to the next one
    int32_t f6;                   // not interpreted
    uint32_t q1;                  // not interpreted
    int32_t q2;                   // not interpreted
    int32_t fa7[3];               // not interpreted
    int32_t fa8[12];              // not interpreted
};
#pragma pack(pop)
static_assert(sizeof(qv3_tex_batch_header) == 32);
static_assert(sizeof(qv3_tex_sub_header) == 96);

// Pixels lie this far into a segment whose size exceeds the pixel data by exactly this much;
// otherwise they follow the sub header directly.
constexpr int32_t kTexGapSegmentExtra = 128;
