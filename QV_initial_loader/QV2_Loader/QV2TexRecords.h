#pragma once
// On-disk records of the edition-2 texture section, shared by ".map" and ".mdl" files.
#include <cstdint>

// First word of a texture section.
inline constexpr uint32_t kQV2TexStructMarker = 0x19990901u;

#pragma pack(push, 1)

struct qv2_tex_base_header {
    uint32_t texStructMarker;  // kQV2TexStructMarker
    int32_t f1;                // not interpreted
    int32_t f2;                // not interpreted
    int32_t q0;                // not interpreted
};
static_assert(sizeof(qv2_tex_base_header) == 16);

struct qv2_tex_batch_header {
    int32_t texSetID;       // the key primitives find the batch's texture under
    int16_t q1;             // not interpreted
    int16_t q2;             // not interpreted
    int16_t q3;             // not interpreted
    int16_t q4;             // not interpreted
    int32_t numTexHeaders;  // qv2_tex_header records that follow
    int16_t q5;             // not interpreted
    int16_t q6;             // not interpreted
    int32_t f3;             // not interpreted
    int32_t f4;             // not interpreted
    int32_t f5;             // not interpreted
};
static_assert(sizeof(qv2_tex_batch_header) == 32);

struct qv2_tex_header {
    int32_t texID;                // kept for every header but the last
    int32_t f1;                   // not interpreted
    uint16_t width;               // texels (last header)
    uint16_t height;              // texels (last header)
    uint8_t compFormat;           // 0-1 DXT1, 2-3 DXT3, 4-5 DXT5 (last header)
    uint8_t compAlt;              // not interpreted
    int16_t q1_tdh;               // kept for every header but the last
    int32_t offsetNextTexHeader;  // last header: byte size of the batch's pixel data
    int32_t offsetNextOffset;     // not interpreted
    int32_t f3;                   // not interpreted
    uint32_t texHeaderMarker;     // not interpreted
};
static_assert(sizeof(qv2_tex_header) == 32);

#pragma pack(pop)
