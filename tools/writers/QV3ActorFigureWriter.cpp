#include "tools/writers/QV3ActorFigureWriter.h"

#include <algorithm>

namespace {

struct FigureJoint {
    uint8_t parent;
    float x, y;  // bind position (z is the figure's depth)
};

// Pelvis, spine, chest, neck, head; left shoulder, elbow; right shoulder, elbow; left hip, knee;
// right hip, knee.
const FigureJoint kJoints[] = {
    {0xFF, 0, 0},   {0, 0, -10},  {1, 0, -20}, {2, 0, -28}, {3, 0, -32}, {2, -9, -24}, {5, -9, -12},
    {2, 9, -24},    {7, 9, -12},  {0, -4, 2},  {9, -4, 18}, {0, 4, 2},   {11, 4, 18},
};
constexpr int kJointCount = 13;
constexpr int kRightForearm = 8;

void box(QV3ActorPrimitive& p, float x0, float y0, float z0, float x1, float y1, float z1, uint8_t slot, float s) {
    const float lo[3] = {x0 * s, y0 * s, z0 * s};
    const float hi[3] = {x1 * s, y1 * s, z1 * s};
    qv3AppendBox(p, lo, hi, slot);
}

QV3TexImage alphaChecker() {
    const uint8_t solid[4] = {40, 160, 220, 255};
    const uint8_t hole[4] = {0, 0, 0, 0};
    return qv3CheckerTexture32(16, 16, 4, solid, hole);
}

QV3TexImage texture24() {
    QV3TexImage image;
    image.width = 8;
    image.height = 8;
    image.bpp = 24;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool dark = ((x / 2) + (y / 2)) % 2 != 0;
            image.pixels.push_back(dark ? 30 : 60);    // blue
            image.pixels.push_back(dark ? 90 : 180);   // green
            image.pixels.push_back(dark ? 40 : 90);    // red
        }
    }
    return image;
}

} // namespace

std::vector<uint8_t> qv3FigureParents() {
    std::vector<uint8_t> parents;
    for (const FigureJoint& j : kJoints) parents.push_back(j.parent);
    return parents;
}

std::vector<uint32_t> qv3FigureCodes() { return {1, 1, 5, 0, 1, 1, 9, 1, 3, 1, 1, 1, 1}; }

std::vector<uint8_t> qv3FigureAnimItem(int32_t modelID, int numFrames, float amplitude) {
    const std::vector<uint8_t> parents = qv3FigureParents();
    return qv3AnimItemBytes(modelID, qvSwingFrames(parents, numFrames, amplitude, qv3FigureCodes()), parents);
}

QV3ActorModel qv3FigureModel(int32_t modelID, const QV3FigureShape& shape) {
    const float s = shape.scale;
    const float a = shape.armLength;
    QV3ActorModel model;
    model.modelID = modelID;
    for (int k = 0; k < kJointCount; ++k) {
        const FigureJoint& j = kJoints[k];
        const bool arm = k >= 5 && k <= 8;
        const float y = arm && (k == 6 || k == 8) ? (-24 + 12 * a) : j.y;
        model.set1.push_back(qv3Translation(j.x * s, y * s, shape.depth));
        model.parents.push_back(j.parent);
    }
    model.set2.push_back(qv3Translation(0, 11 * a * s, 0));
    model.set2Joints.push_back(kRightForearm);
    model.texIndexData = {0, 1, 2, 3};
    model.texSeq = {{0, 0}, {1, 0}, {2, 1}, {3, 0}};
    model.numTexBase = 4;
    model.numTex = 4;
    model.totalModelTex = 4;
    model.sizeOffsetRecords = 2;

    QV3ActorPrimitive body;
    body.seqData1 = {0, 1, 2, 3};
    body.texNum = 0;
    box(body, -5, -4, -3, 5, 4, 3, 0, s);
    box(body, -4, -10, -2.5f, 4, 0, 2.5f, 1, s);
    box(body, -7, -8, -3, 7, 0, 3, 2, s);
    box(body, -1.5f, -4, -1.5f, 1.5f, 0, 1.5f, 3, s);

    QV3ActorPrimitive arms;
    arms.seqData1 = {5, 6, 7, 8};
    arms.texNum = 1;
    box(arms, -1.5f, 0, -1.5f, 1.5f, 12 * a, 1.5f, 0, s);
    box(arms, -1.2f, 0, -1.2f, 1.2f, 11 * a, 1.2f, 1, s);
    box(arms, -1.5f, 0, -1.5f, 1.5f, 12 * a, 1.5f, 2, s);
    box(arms, -1.2f, 0, -1.2f, 1.2f, 11 * a, 1.2f, 3, s);

    QV3ActorPrimitive legs;
    legs.seqData1 = {9, 10, 11, 12};
    legs.texNum = 2;
    for (uint8_t slot = 0; slot < 4; ++slot) box(legs, -1.8f, 0, -1.8f, 1.8f, 16, 1.8f, slot, s);

    QV3ActorPrimitive head;
    head.seqData1 = {4};
    head.texNum = 0;
    head.smallVertices = true;
    box(head, -3, -7, -3, 3, 0, 3, 0, s);

    QV3ActorPrimitive sword;
    sword.seqData2 = {0};
    sword.texNum = 1;
    box(sword, -0.4f, 0, -2, 0.4f, 1.5f, 2, 0, s);
    box(sword, -0.3f, 1.5f, -0.5f, 0.3f, 16, 0.5f, 0, s);

    QV3ActorPrimitive cape;
    cape.seqData1 = {2};
    cape.texNum = 3;
    box(cape, -7, 0, 3.2f, 7, 22, 3.6f, 0, s);

    model.primitives = {body, arms, legs, head, sword};
    model.altPrimitives = {cape};

    const uint8_t red[4] = {40, 40, 200, 255};
    const uint8_t cream[4] = {170, 210, 235, 255};
    model.textures = {qv3CheckerTexture32(16, 16, 4, red, cream),
                      qv3CheckerTexture16(16, 16, 2, qv3Pixel16(200, 200, 210, true), qv3Pixel16(90, 90, 110, true)),
                      texture24(), alphaChecker()};
    return model;
}

QV3ActorModel qv3DenseModel(int32_t modelID, int joints, int vertices) {
    QV3ActorModel model;
    model.modelID = modelID;
    for (int k = 0; k < joints; ++k) {
        model.set1.push_back(qv3Translation(0, static_cast<float>(k), 90));
        model.parents.push_back(k == 0 ? 0xFF : static_cast<uint8_t>(k - 1));
    }
    model.texSeq = {{0, 0}};
    const uint8_t grey[4] = {128, 128, 128, 255};
    model.textures = {qv3CheckerTexture32(4, 4, 2, grey, grey)};
    QV3ActorPrimitive p;
    const int palette = std::min(joints, 60);
    for (int e = 0; e < palette; ++e) p.seqData1.push_back(static_cast<int16_t>(e));
    for (int b = 0; p.vertices.size() + 24 <= static_cast<size_t>(vertices); ++b) {
        const float x = static_cast<float>(b % 20);
        box(p, x, 0, 0, x + 0.8f, 0.8f, 0.8f, static_cast<uint8_t>(b % palette), 1.0f);
    }
    // Blend every vertex over four slots so the weighted path does all its work.
    for (size_t v = 0; v < p.vertices.size(); ++v) {
        QV3ActorVertex& vertex = p.vertices[v];
        const uint8_t slot = vertex.bones[0];
        vertex.weights[0] = 0.4f;
        vertex.weights[1] = 0.3f;
        vertex.weights[2] = 0.2f;
        vertex.bones[1] = static_cast<uint8_t>((slot + 1) % palette);
        vertex.bones[2] = static_cast<uint8_t>((slot + 2) % palette);
        vertex.bones[3] = static_cast<uint8_t>((slot + 3) % palette);
    }
    model.primitives = {p};
    return model;
}
