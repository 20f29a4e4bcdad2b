#include "QV_initial_loader/QV3_Loader/QV3ActorSkin.h"

#include "Kestrun/GLProc/glProcTable.h"

#include <algorithm>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Log/LogMessage.h"

namespace {

const Matrix4 kIdentity;

// mat4TransformPoint, inline: the same products in the same order.
inline void transformInto(const Matrix4& m, const float p[3], float out[3]) {
    out[0] = ((m.m[0] * p[0] + m.m[1] * p[1]) + m.m[2] * p[2]) + m.m[3];
    out[1] = ((m.m[4] * p[0] + m.m[5] * p[1]) + m.m[6] * p[2]) + m.m[7];
    out[2] = ((m.m[8] * p[0] + m.m[9] * p[1]) + m.m[10] * p[2]) + m.m[11];
}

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
    const Matrix4& single = palette.empty() ? kIdentity : palette[0];
    if (palette.size() <= 1) {
        float out[3];
        for (size_t v = 0; v < verts; ++v) {
            const float* p = prim.vertSize == 48 ? prim.verts48[v].position : prim.verts32[v].position;
            transformInto(single, p, out);
            positions[v] = Vector4(out[0], out[1], out[2], 1.0f);
        }
        return SkinResult::Skinned;
    }
    if (prim.vertSize != 48) return SkinResult::SmallVertsMultiMatrix;
    const size_t size = palette.size();
    for (size_t v = 0; v < verts; ++v) {
        const qv3_model_vertex& vertex = prim.verts48[v];
        const uint8_t* b = vertex.bones;
        if (reportBones && (b[0] >= size || b[1] >= size || b[2] >= size || b[3] >= size)) {
            logMessage(1, "TERMINAL ERROR::: The matrix is out of range [%d %d %d %d]", b[0], b[1], b[2], b[3]);
        }
        const float w1 = vertex.weights[0];
        const float w2 = vertex.weights[1];
        const float w3 = vertex.weights[2];
        const float w4 = 1.0f - (w1 + w2 + w3);
        auto at = [&](uint8_t bone) -> const Matrix4& { return bone < size ? palette[bone] : kIdentity; };
        float p2[3], p1[3], p0[3], p3[3];
        transformInto(at(b[2]), vertex.position, p2);
        transformInto(at(b[1]), vertex.position, p1);
        transformInto(at(b[0]), vertex.position, p0);
        transformInto(at(b[3]), vertex.position, p3);
        float r[3];
        for (int c = 0; c < 3; ++c) r[c] = ((p2[c] * w1 + p1[c] * w2) + p0[c] * w3) + p3[c] * w4;
        positions[v] = Vector4(r[0], r[1], r[2], 1.0f);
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
