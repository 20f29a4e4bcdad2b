#include "tools/writers/QV3SceneWriter.h"

#include "tools/writers/ByteWriter.h"

namespace {

constexpr int32_t kMainHeader = 304;
constexpr int32_t kTransform = 224;
constexpr int32_t kStateHeader = 48;
constexpr int32_t kPrimHeader = 64;
constexpr int32_t kVertex = 36;

void writeTransform(ByteWriter& out, int32_t number, const float matrix[16]) {
    out.i32(kTransform);   // transHeaderSize
    out.i32(32);           // floatCount
    out.i32(224);          // secondaryHeaderSize
    out.i32(0);            // f7
    out.i32(1);            // transSectID
    out.i32(number);       // transSectSubID
    out.zeros(8);          // fa8
    for (int i = 0; i < 16; ++i) out.f32(matrix[i]);
    out.zeros(128);        // skybox
}

int32_t stepSize(const QV3ScenePrim& p) {
    return (p.tex ? kStateHeader : 0) + (p.renderFlag2 ? kStateHeader : 0) + (p.shaderNum ? kStateHeader : 0) +
           kPrimHeader + kVertex * static_cast<int32_t>(p.verts.size());
}

// The step of the next primitive at or after `from` that writes a header of that kind; 0: none.
template <class Has>
int32_t nextStepWith(const std::vector<QV3ScenePrim>& prims, const std::vector<int32_t>& steps, size_t from, Has has) {
    for (size_t i = from; i < prims.size(); ++i)
        if (has(prims[i])) return steps[i];
    return 0;
}

void writeStep(ByteWriter& out, const QV3Scene& scene, const QV3SceneLayout& layout, size_t i) {
    const QV3ScenePrim& p = scene.prims[i];
    const int32_t segment = stepSize(p);
    if (p.tex) {
        out.i32(nextStepWith(scene.prims, layout.stepOffsets, i + 1, [](const QV3ScenePrim& q) { return q.tex.has_value(); }));
        out.i32(kStateHeader);
        out.i32(segment);
        out.i32(0);
        out.i32(p.tex->texNumLoc);
        out.i32(p.tex->texNum);
        out.i32(p.tex->texRenderModifier);
        out.zeros(20);
    }
    if (p.renderFlag2) {
        out.i32(nextStepWith(scene.prims, layout.stepOffsets, i + 1,
                             [](const QV3ScenePrim& q) { return q.renderFlag2.has_value(); }));
        out.i32(kStateHeader);
        out.i32(segment);
        out.i32(0);
        out.i32(0x10001);   // renderFlag1, above 0xFFFF
        out.i32(*p.renderFlag2);
        out.zeros(24);
    }
    if (p.shaderNum) {
        out.i32(nextStepWith(scene.prims, layout.stepOffsets, i + 1,
                             [](const QV3ScenePrim& q) { return q.shaderNum.has_value(); }));
        out.i32(kStateHeader);
        out.i32(segment);
        out.i32(0);
        out.i32(*p.shaderNum);
        out.zeros(12);
        out.f32(0.5f);   // q1, above 0.01
        out.f32(0.0f);
        out.i32(0);
        out.f32(0.0f);
    }
    // The last primitive leads back to the first step, which ends the walk.
    out.i32(i + 1 < scene.prims.size() ? layout.stepOffsets[i + 1] : layout.firstStep);
    out.i32(kPrimHeader);
    out.i32(segment);
    out.i32(0);
    out.i32(static_cast<int32_t>(p.verts.size()));
    out.i32(p.transformNum != 0 ? 3 : 0);   // stencilSwitch
    out.i32(p.transformNum);                // seqNum
    out.i32(p.blend ? 124 : 0);             // alphaBlendFlag
    out.zeros(32);
    for (const QV3SceneVertex& v : p.verts) {
        out.f32(v.x);
        out.f32(v.y);
        out.f32(v.z);
        out.zeros(12);
        out.f32(v.u);
        out.f32(v.v);
        out.zeros(4);
    }
}

} // namespace

std::vector<uint8_t> qv3SceneBytes(const QV3Scene& scene, QV3SceneLayout* layoutOut) {
    QV3SceneLayout layout;
    const int32_t transformsEnd = kMainHeader + kTransform * static_cast<int32_t>(scene.transforms.size());
    const std::vector<uint8_t> batch = qv3TexBatchBytes(scene.localTextures, 1, 1);
    int32_t stepsSize = 0;
    for (const QV3ScenePrim& p : scene.prims) stepsSize += stepSize(p);
    const int32_t setSize = scene.transSet ? 256 : 0;
    const bool stepsFirst = scene.countBy == QV3TransformCount::SceneStart;
    layout.firstStep = stepsFirst ? transformsEnd : transformsEnd + setSize + static_cast<int32_t>(batch.size());
    // Behind the steps in the first layout; a scene start that no transform count fits otherwise.
    if (!stepsFirst && scene.countBy == QV3TransformCount::F3 && (layout.firstStep - kMainHeader) % kTransform == 0)
        layout.firstStep += 16;
    const int32_t afterSteps = layout.firstStep + stepsSize;
    layout.transSetOffset = scene.transSet ? (stepsFirst ? afterSteps : transformsEnd) : 0;
    layout.texSegOffset = stepsFirst ? afterSteps + setSize : transformsEnd + setSize;
    int32_t at = layout.firstStep;
    for (const QV3ScenePrim& p : scene.prims) {
        layout.stepOffsets.push_back(at);
        at += stepSize(p);
        layout.primHeaderOffsets.push_back(at - kPrimHeader - kVertex * static_cast<int32_t>(p.verts.size()));
    }

    ByteWriter out;
    out.i32(-1);                 // mainHeaderSegMarker
    out.zeros(8);                // fa1
    out.i32(80);                 // mainHeaderSize
    out.i32(layout.texSegOffset);
    out.i32(0);                  // f2
    out.i32(80);                 // altMainHeaderSize
    out.i32(scene.countBy == QV3TransformCount::Total ? transformsEnd : 0);
    out.i32(scene.countBy == QV3TransformCount::F3 ? transformsEnd : 0);   // f3
    out.i32(layout.firstStep);   // sceneStartHeaderOffset
    out.zeros(8);                // fa4
    out.i32(layout.texSegOffset);   // altTexSegOffset
    out.i32(layout.transSetOffset);
    out.i32(0);                  // someWeirdDataOffset
    out.i32(0);                  // f9
    out.i16(static_cast<int16_t>(scene.localTextures.size()));   // maybeTotalTex
    out.u16(scene.localTexBase);
    out.i16(static_cast<int16_t>(scene.localTextures.size()));   // numLocalTex
    out.i16(0);                  // q1
    out.zeros(8);                // fa5
    writeTransform(out, 0, scene.baseMatrix);
    for (const QV3SceneTransform& t : scene.transforms) writeTransform(out, t.number, t.matrix);

    auto writeSetAndBatch = [&]() {
        if (scene.transSet) {
            out.padTo(static_cast<size_t>(layout.transSetOffset));
            for (int m = 0; m < 4; ++m)
                for (int e = 0; e < 16; ++e) out.f32(e % 5 == 0 ? 1.0f : 0.0f);
        }
        out.padTo(static_cast<size_t>(layout.texSegOffset));
        out.bytes(batch);
    };
    if (!stepsFirst) writeSetAndBatch();
    out.padTo(static_cast<size_t>(layout.firstStep));
    for (size_t i = 0; i < scene.prims.size(); ++i) writeStep(out, scene, layout, i);
    if (stepsFirst) writeSetAndBatch();
    if (layoutOut) *layoutOut = layout;
    return out.data();
}

std::vector<QV3SceneVertex> qv3SceneQuad(float x0, float y0, float x1, float y1, float z, float repeat) {
    return {{x0, y0, z, 0, 0}, {x1, y0, z, repeat, 0}, {x0, y1, z, 0, repeat}, {x1, y1, z, repeat, repeat}};
}

QV3SceneTransform qv3SceneTranslation(int32_t number, float x, float y, float z) {
    QV3SceneTransform t;
    t.number = number;
    t.matrix[12] = x;
    t.matrix[13] = y;
    t.matrix[14] = z;
    return t;
}
