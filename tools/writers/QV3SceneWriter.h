#pragma once
// Edition-3 scenes as a scene archive stores them: the main header with its default transform,
// further transforms, the trans set, the scene's own texture batch and the walk steps (TEX,
// RENDER and SHADER headers in front of a primitive header and its strip vertices).
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/writers/QV3TextureBatchWriter.h"

struct QV3SceneVertex {
    float x, y, z;
    float u, v;
};

struct QV3SceneTransform {
    int32_t number = 0;   // transSectSubID, the number primitives select it by
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};   // OpenGL order
};

struct QV3SceneTexSelect {
    int32_t texNumLoc = 3;
    int32_t texNum = 0;
    int32_t texRenderModifier = 1;   // 0: no pixels, a checkerboard
};

struct QV3ScenePrim {
    // Headers written in front of the primitive header in its step, in this order.
    std::optional<QV3SceneTexSelect> tex;
    std::optional<int32_t> renderFlag2;   // a RENDER header with this renderFlag2
    std::optional<int32_t> shaderNum;     // a SHADER header with this shaderNum
    std::vector<QV3SceneVertex> verts;
    int32_t transformNum = 0;             // not 0: stencilSwitch 3 and this seqNum
    bool blend = false;                   // alphaBlendFlag 124
};

// Which main-header field gives the end of the transforms.
enum class QV3TransformCount { Total, SceneStart, F3 };

struct QV3Scene {
    float baseMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};   // default transform
    std::vector<QV3SceneTransform> transforms;
    bool transSet = false;
    std::vector<QV3TexImage> localTextures;
    uint16_t localTexBase = 0;   // maybeLocalTexBaseIndex
    std::vector<QV3ScenePrim> prims;
    // With SceneStart the steps follow the transforms directly (trans set and batch behind).
    QV3TransformCount countBy = QV3TransformCount::Total;
};

// Where the parts of a written scene lie, relative to its start.
struct QV3SceneLayout {
    int32_t transSetOffset = 0;
    int32_t texSegOffset = 0;
    int32_t firstStep = 0;
    std::vector<int32_t> stepOffsets;   // one per primitive
    std::vector<int32_t> primHeaderOffsets;
};

std::vector<uint8_t> qv3SceneBytes(const QV3Scene& scene, QV3SceneLayout* layout = nullptr);

// A quad of two triangles (four strip vertices) spanning (x0, y0) to (x1, y1) at depth z, with
// texture coordinates 0 to repeat.
std::vector<QV3SceneVertex> qv3SceneQuad(float x0, float y0, float x1, float y1, float z, float repeat = 1.0f);
// A translation in OpenGL order.
QV3SceneTransform qv3SceneTranslation(int32_t number, float x, float y, float z);
