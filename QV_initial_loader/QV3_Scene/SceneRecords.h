#pragma once
// One edition-3 scene as a scene archive stores it. Offsets are relative to the scene's start.
#include <cstdint>

#pragma pack(push, 1)
struct qv3_scene_transform_header {
    int32_t transHeaderSize;       // not interpreted
    int32_t floatCount;            // 32 in the default transform
    int32_t secondaryHeaderSize;   // 224 in the default transform
    int32_t f7;                    // not interpreted
    int32_t transSectID;           // 1 in the default transform
    int32_t transSectSubID;        // the number primitives select this transform by
    int32_t fa8[2];                // not interpreted
    float transMat[16];            // in the order glMultMatrixf takes; translation in 12, 13, 14
    float skybox[8][4];            // not interpreted
};

struct qv3_scene_main_header {
    int32_t mainHeaderSegMarker;     // -1
    int32_t fa1[2];                  // not interpreted
    int32_t mainHeaderSize;          // 80
    int32_t texSegOffset;            // the scene's own texture batch; equals altTexSegOffset
    int32_t f2;                      // not interpreted
    int32_t altMainHeaderSize;       // not interpreted
    int32_t totalMainHeaderSize;     // 304 + 224 x transforms; 0 when not given
    int32_t f3;                      // stands in for totalMainHeaderSize as a last resort
    int32_t sceneStartHeaderOffset;  // first segment header; the walk ends back here
    int32_t fa4[2];                  // not interpreted
    int32_t altTexSegOffset;         // equals texSegOffset
    int32_t transMatOffset;          // the trans set; 0: none
    int32_t someWeirdDataOffset;     // not interpreted
    int32_t f9;                      // not interpreted
    int16_t maybeTotalTex;           // not interpreted
    uint16_t maybeLocalTexBaseIndex; // texture number of the first texture of the own batch
    int16_t numLocalTex;             // not interpreted
    int16_t q1;                      // not interpreted
    int32_t fa5[2];                  // not interpreted
    qv3_scene_transform_header defaultTransform;  // the scene's base matrix
};

// Four segment header kinds; each begins with its next header of the same kind (0: none), its
// own size, a segment size and f1.
struct qv3_scene_tex_header {
    int32_t nextTexHeader;
    int32_t headerSize;          // 48
    int32_t segmentSize;         // not interpreted
    int32_t f1;                  // not interpreted
    int32_t texNumLoc;           // 3 own batch, 1 item of several textures, 2 item of one
    int32_t texNum;              // -1: the last texture of the batch
    int32_t texRenderModifier;   // 0: no pixels stored, a checkerboard stands in
    int32_t fa2[5];              // not interpreted
};

struct qv3_scene_render_header {
    int32_t nextRenderHeader;
    int32_t headerSize;          // 48
    int32_t segmentSize;
    int32_t f1;
    int32_t renderFlag1;         // above 0xFFFF
    int32_t renderFlag2;         // decides alpha testing
    int32_t fa2[6];
};

struct qv3_scene_shader_header {
    int32_t nextShaderHeader;
    int32_t headerSize;          // 48
    int32_t segmentSize;
    int32_t f1;
    int32_t shaderNum;           // 0 with renderFlag2 0x10000: alpha testing
    int32_t fa2[3];
    float q1;                    // one of q1, q2, q3 is above 0.01
    float q2;
    int32_t f3;
    float q3;
};

struct qv3_scene_prim_header {
    int32_t nextSceneHeader;     // the next primitive header
    int32_t sceneHeaderSize;     // 64
    int32_t sceneSegmentSize;    // not interpreted
    int32_t f1;                  // not interpreted
    int32_t numVerts;            // strip vertices that follow the step's headers
    int32_t stencilSwitch;       // 3: transformed
    int32_t seqNum;              // transform number of a transformed primitive
    int32_t alphaBlendFlag;      // 124: blended
    int32_t fa2[8];              // not interpreted
};

struct qv3_scene_vertex {
    float x, y, z;
    uint8_t unused1[12];
    float u, v;
    uint8_t unused2[4];
};

struct qv3_scene_trans_set {
    float transMat1[16];
    float transMat2[16];
    float transMat3[16];
    float transMat4[16];
};
#pragma pack(pop)
static_assert(sizeof(qv3_scene_transform_header) == 224);
static_assert(sizeof(qv3_scene_main_header) == 304);
static_assert(sizeof(qv3_scene_tex_header) == 48);
static_assert(sizeof(qv3_scene_render_header) == 48);
static_assert(sizeof(qv3_scene_shader_header) == 48);
static_assert(sizeof(qv3_scene_prim_header) == 64);
static_assert(sizeof(qv3_scene_vertex) == 36);
static_assert(sizeof(qv3_scene_trans_set) == 256);

// Bytes read for one walk step's headers.
constexpr int32_t kSceneStepBytes = 208;
constexpr int32_t kSceneMainHeaderSize = 304;
constexpr int32_t kSceneTransformSize = 224;
