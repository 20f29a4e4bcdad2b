#pragma once
// An early reader of a single edition-3 model in a simpler layout (a 720-byte header, 48-byte
// vertices, 32-bit strip indices and one 32-bit texture), drawn with two fixed header matrices.
// The viewer does not use it.
#include <cstdint>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector4.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorRecords.h"

#pragma pack(push, 1)
struct qv3_early_model_header {
    int32_t fa1[2];          // not interpreted
    int32_t numTexNames;     // size of the texture name array
    int32_t texOffset;       // the texture, from the model's offset
    uint8_t fa2[192];        // not interpreted
    float matrices[5][16];   // stored transposed; 0 and 1 place the vertices
    uint8_t fa3[68];         // not interpreted
    int32_t numVerts;
    int32_t vertSectionSize; // 192 plus the vertex bytes
    int32_t numIndices;
    uint8_t fa4[112];        // not interpreted
};
#pragma pack(pop)
static_assert(sizeof(qv3_early_model_header) == 720);

class QV3_Loader {
public:
    QV3_Loader();
    QV3_Loader(const char* path, int32_t number);
    ~QV3_Loader() { release(); }
    QV3_Loader(const QV3_Loader&) = delete;
    QV3_Loader& operator=(const QV3_Loader&) = delete;

    // 0 on success; -1 bad number, -2 cannot open, -3 bad model range, -4 arrays, -5 texture.
    int LoadModel(const char* path, int32_t number);
    // The load's arrays and its texture (QV3ActorEarlyDraw.cpp, with the upload and the draw).
    void release();
    void render();
    // The indices and vertices as read, to four files in the working directory.
    void dumpToFiles();

    int32_t texWidth = 0;
    int32_t texHeight = 0;
    qv3_early_model_header header{};
    int32_t numIndicesToDraw = 0;
    int32_t firstVert = 0;
    int32_t lastVert = 0;
    std::vector<qv3_model_vertex> vertices;
    std::vector<Vector4> positions;
    std::vector<uint32_t> indices;
    int32_t modelOffset = 0;
    std::vector<uint32_t> texNames;

private:
    // The texture of the load's pixels, into texNames[0], with every edition's parameters.
    void uploadModelTexture(const std::vector<uint8_t>& pixels);
};
