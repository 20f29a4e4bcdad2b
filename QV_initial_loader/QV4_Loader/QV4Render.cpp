#include "QV_initial_loader/QV4_Loader/QV4Render.h"

#include <cmath>
#include <string>
#include <vector>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Math/SkinKernel.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"

namespace {

bool selectorFits(float selector, int64_t slots) {
    const float s = (selector - 34.0f) / 3.0f;
    return s > -1.0f && s < static_cast<float>(slots);   // false for NaN
}

// Why a set cannot be drawn safely, or nullptr.
const char* setFault(const qv4_vertex_prim& prim, const qv4_vertex_data& set, const qv4_model_header_dynamic& skeleton) {
    const size_t joints = skeleton.matSet1.size(), bones = skeleton.matSet2.size();
    for (int16_t j : prim.seqData1)
        if (j < 0 || static_cast<size_t>(j) >= joints) return "a joint of the palette is not in the skeleton";
    for (int16_t b : prim.seqData2)
        if (b < 0 || static_cast<size_t>(b) >= bones || skeleton.boneJoint(b) >= joints)
            return "a bone of the palette is not in the skeleton";
    const int64_t k = static_cast<int64_t>(prim.seqData1.size() + prim.seqData2.size());
    if (set.m_lNumSeqReorder > k) return "the reorder list is longer than the palette";
    for (int32_t slot : set.seqReorder)
        if (slot < 0 || slot >= k) return "a reorder entry is not in the palette";
    for (int16_t index : set.indices)
        if (index < 0 || index >= set.header.numVertex) return "an index is not in the vertex set";
    if (static_cast<int64_t>(set.verts.size()) != set.header.numVertex) return "the vertices were not read";
    if (k >= 1)
        for (const qv4_vertex& v : set.verts)
            for (float sel : v.selectors)
                if (!selectorFits(sel, k)) return "a bone selector is not in the palette";
    return nullptr;
}

} // namespace

void qv4SkinVertices(const Matrix4* palette, int64_t slots, const qv4_vertex* verts, int64_t count, Vector4* out) {
    std::vector<SkinMatrix> columns(static_cast<size_t>(slots));
    for (int64_t k = 0; k < slots; ++k) columns[static_cast<size_t>(k)] = skinMatrixOf(palette[k]);
    for (int64_t i = 0; i < count; ++i) {
        const qv4_vertex& v = verts[i];
        const SkinPoint p = skinPointOf(v.position);
        SkinFloat4 sum = {0, 0, 0, 0};
        for (int b = 0; b < 4; ++b)
            sum += skinWeighted(columns[static_cast<size_t>(qv4SelectorSlot(v.selectors[b]))], p, v.weights[b]);
        out[i] = skinPosition(sum);
    }
}

void qv4_model::validateForDraw() {
    for (size_t p = 0; p < prims.size(); ++p) {
        qv4_vertex_prim& prim = prims[p];
        for (size_t s = 0; s < prim.vertSets.size(); ++s) {
            qv4_vertex_data& set = prim.vertSets[s];
            const char* fault = setFault(prim, set, dynamic);
            set.drawable = fault == nullptr;
            if (fault)
                logMessage(1, "qv4_model::render( ) - ERROR: vertex set %ld of %ld in prim %ld of %ld is not drawn - %s",
                           static_cast<long>(s + 1), static_cast<long>(prim.vertSets.size()), static_cast<long>(p + 1),
                           static_cast<long>(prims.size()), fault);
        }
    }
}

void qv4_model::buildPalette(const qv4_vertex_prim& prim, std::vector<Matrix4>& palette) const {
    const size_t n1 = prim.seqData1.size();
    palette.assign(n1 + prim.seqData2.size(), Matrix4());
    for (size_t i = 0; i < n1; ++i) palette[i] = dynamic.matSet1[prim.seqData1[i]];
    for (size_t j = 0; j < prim.seqData2.size(); ++j) {
        const int16_t b = prim.seqData2[j];
        palette[n1 + j] = mat4Multiply(dynamic.matSet1[dynamic.boneJoint(b)], dynamic.matSet2[b]);
    }
}

void qv4_model::skinSet(const std::vector<Matrix4>& palette, const qv4_vertex_data& set, std::vector<Matrix4>& setPalette,
                        std::vector<Vector4>& positions, std::vector<uint32_t>& indexList) const {
    setPalette.assign(palette.size(), Matrix4());
    for (int32_t i = 0; i < set.m_lNumSeqReorder; ++i) setPalette[i] = palette[set.seqReorder[i]];
    indexList.assign(set.indices.begin(), set.indices.end());   // sign-extended, then widened
    positions.resize(set.verts.size());
    if (!palette.empty()) {
        qv4SkinVertices(setPalette.data(), static_cast<int64_t>(setPalette.size()), set.verts.data(), static_cast<int64_t>(set.verts.size()), positions.data());
        return;
    }
    // No palette to move them by: the stored bind-pose positions.
    for (size_t i = 0; i < set.verts.size(); ++i) {
        const float* p = set.verts[i].position;
        positions[i] = Vector4(p[0], p[1], p[2], 1.0f);
    }
}

void qv4_model::render() {
    if (!primsLoaded) return;
    std::vector<Matrix4> palette, setPalette;
    std::vector<Vector4> positions;
    std::vector<uint32_t> indexList;
    for (qv4_vertex_prim& prim : prims) {
        buildPalette(prim, palette);
        const int32_t texNumber = prim.texIDs.empty() ? -1 : prim.texIDs[0];
        const GLuint texture =
            texNumber >= 0 && static_cast<size_t>(texNumber) < glTextures.size() ? glTextures[texNumber] : 0;

        for (qv4_vertex_data& set : prim.vertSets) {
            if (!set.drawable) continue;
            skinSet(palette, set, setPalette, positions, indexList);

            glFrontFace(GL_CCW);
            checkGLError(137, "QV4_Loader", "Before Render");
            glActiveTextureARB(GL_TEXTURE0_ARB);
            checkGLError(139, "QV4_Loader", "Before 1");
            glBindTexture(GL_TEXTURE_2D, texture);
            checkGLError(141, "QV4_Loader", "Before 2");
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_VERTEX_ARRAY);
            checkGLError(144, "QV4_Loader", "Before 3");
            glVertexPointer(4, GL_FLOAT, 16, positions.data());
            glClientActiveTextureARB(GL_TEXTURE0_ARB);
            checkGLError(147, "QV4_Loader", "Before 4");
            const bool textured = set.header.vertexSize == 64 && !set.verts.empty();
            if (textured) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            checkGLError(150, "QV4_Loader", "Before 5");
            if (textured) glTexCoordPointer(2, GL_FLOAT, 64, &set.verts[0].u);
            checkGLError(152, "QV4_Loader", "Before 6");
            glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(indexList.size()), GL_UNSIGNED_INT, indexList.data());
            checkGLError(154, "QV4_Loader", "Before 7");
            glDisableClientState(GL_VERTEX_ARRAY);
            checkGLError(156, "QV4_Loader", "Before 8");
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_ALPHA_TEST);
        }
    }
}
