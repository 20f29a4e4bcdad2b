#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"

#include "Kestrun/GLProc/glProcTable.h"

#include <algorithm>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Math/SkinKernel.h"

namespace {

// Bone bytes reach the first 256 palette entries.
constexpr size_t kBoneSlots = 256;

} // namespace

int32_t paletteSeq1(const model_primitive& p) {
    return std::clamp<int64_t>(p.header.numSeq1, 0, static_cast<int64_t>(p.seqData1.size()));
}

int32_t paletteSeq2(const model_primitive& p) {
    return std::clamp<int64_t>(p.header.numSeq2, 0, static_cast<int64_t>(p.seqData2.size()));
}

int32_t paletteSize(const model_primitive& p) { return paletteSeq1(p) + paletteSeq2(p); }

SkinResult skinPrimitive(const model_primitive& prim, const std::vector<Matrix4>& palette,
                         std::vector<Vector4>& positions, bool reportBones) {
    const size_t verts = static_cast<size_t>(prim.numVerts());
    positions.resize(verts);
    if (verts == 0) return SkinResult::Unplaceable;
    if (palette.size() <= 1) {
        const SkinMatrix single = skinMatrixOf(palette.empty() ? Matrix4() : palette[0]);
        for (size_t v = 0; v < verts; ++v) {
            const float* p = prim.vertSize == 48 ? prim.verts48[v].position : prim.verts32[v].position;
            positions[v] = skinPosition(skinTransform(single, skinPointOf(p)));
        }
        return SkinResult::Skinned;
    }
    if (prim.vertSize != 48) return SkinResult::SmallVertsMultiMatrix;
    const size_t size = palette.size();
    if (reportBones) {
        for (size_t v = 0; v < verts; ++v) {
            const uint8_t* b = prim.verts48[v].bones;
            if (b[0] >= size || b[1] >= size || b[2] >= size || b[3] >= size)
                logMessage(1, "TERMINAL ERROR::: The matrix is out of range [%d %d %d %d]", b[0], b[1], b[2], b[3]);
        }
    }
    // Every bone byte names a slot: those past the palette hold the identity.
    const size_t used = std::min(size, kBoneSlots);
    SkinMatrix slots[kBoneSlots];
    for (size_t e = 0; e < used; ++e) slots[e] = skinMatrixOf(palette[e]);
    const SkinMatrix identity = skinMatrixOf(Matrix4());
    for (size_t e = used; e < kBoneSlots; ++e) slots[e] = identity;
    for (size_t v = 0; v < verts; ++v) {
        const qv3_model_vertex& vertex = prim.verts48[v];
        const uint8_t* b = vertex.bones;
        const float w1 = vertex.weights[0];
        const float w2 = vertex.weights[1];
        const float w3 = vertex.weights[2];
        const float w4 = 1.0f - (w1 + w2 + w3);
        const SkinPoint p = skinPointOf(vertex.position);
        // ((P[b2] p w1 + P[b1] p w2) + P[b0] p w3) + P[b3] p w4
        const SkinFloat4 sum = ((skinWeighted(slots[b[2]], p, w1) + skinWeighted(slots[b[1]], p, w2)) +
                                skinWeighted(slots[b[0]], p, w3)) +
                               skinWeighted(slots[b[3]], p, w4);
        positions[v] = skinPosition(sum);
    }
    return SkinResult::Skinned;
}

void drawSkinnedStrip(const model_primitive& prim, const std::vector<Vector4>& positions, bool alternative,
                      bool drawStrip, int line, const char* file) {
    if (alternative) {
        glAlphaFunc(GL_GEQUAL, 0.6f);
        glEnable(GL_ALPHA_TEST);
    }
    glFrontFace(GL_CCW);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, prim.texture);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 16, positions.data());
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (prim.vertSize == 48) {
        glTexCoordPointer(2, GL_FLOAT, 48, prim.verts48.data()->uv);
    } else if (prim.vertSize == 32) {
        glTexCoordPointer(2, GL_FLOAT, 32, prim.verts32.data()->uv);
    }
    if (drawStrip) {
        glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(prim.indices.size()), GL_UNSIGNED_INT, prim.indices.data());
    }
    checkGLError(line, file, "Before 7");
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (alternative) glDisable(GL_ALPHA_TEST);
}
