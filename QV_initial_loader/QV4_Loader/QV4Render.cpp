#include "QV_initial_loader/QV4_Loader/QV4Render.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Math/SkinKernel.h"
#include "QV_initial_loader/QV4_Loader/QV4Limits.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"

namespace {

// Whether palette slot `slot` of the primitive can be built: its joint, and for a bone the bone
// and the bone's joint, lie in the skeleton.
bool slotInSkeleton(const qv4_vertex_prim& prim, size_t slot, const qv4_model_header_dynamic& skeleton) {
    const size_t joints = skeleton.matSet1.size(), bones = skeleton.matSet2.size();
    const size_t n1 = prim.seqData1.size();
    if (slot < n1) {
        const int16_t j = prim.seqData1[slot];
        return j >= 0 && static_cast<size_t>(j) < joints;
    }
    const int16_t b = prim.seqData2[slot - n1];
    return b >= 0 && static_cast<size_t>(b) < bones && static_cast<size_t>(b) * 2 + 1 < skeleton.buildData.size() &&
           skeleton.boneJoint(b) < joints;
}

// Why a set cannot be drawn safely, or nullptr: a read the draw makes would leave the palette,
// the skeleton or the set's vertices.
const char* setFault(const qv4_vertex_prim& prim, const qv4_vertex_data& set) {
    const int64_t k = static_cast<int64_t>(prim.slotChecked.size());
    if (set.m_lNumSeqReorder > k) return "the reorder list is longer than the palette";
    for (int32_t slot : set.seqReorder) {
        if (slot < 0 || slot >= k) return "a reorder entry is not in the palette";
        if (!prim.slotChecked[static_cast<size_t>(slot)]) return "a reorder entry names a joint or bone not in the skeleton";
    }
    if (static_cast<int64_t>(set.verts.size()) != set.header.numVertex) return "the vertices were not read";
    // The smallest and largest index, without a branch a loop would wait on.
    int16_t smallest = 0, largest = 0;
    if (!set.indices.empty()) smallest = largest = set.indices.front();
    for (int16_t index : set.indices) {
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    if (!set.indices.empty() && (smallest < 0 || largest >= set.header.numVertex)) return "an index is not in the vertex set";
    // A selector is read only for its weight: one of weight 0 adds nothing wherever it points.
    if (k >= 1 && !qv4WeightedSelectorsFit(set.verts.data(), static_cast<int64_t>(set.verts.size()), k))
        return "a bone selector is not in the palette";
    return nullptr;
}

} // namespace

bool qv4WeightedSelectorsFit(const qv4_vertex* verts, int64_t count, int64_t slots) {
    // (s - 34) / 3 lies in (-1, slots) exactly when s - 34 lies in (-3, 3 x slots): the division is
    // rounded monotonically and no float lies between either bound and the point where its
    // quotient rounds to the bound, while 3 x slots is a float exactly. Larger palettes divide.
    if (slots >= (int64_t{1} << 21)) {
        bool fit = true;
        for (int64_t i = 0; i < count; ++i)
            for (int b = 0; b < 4; ++b) fit &= verts[i].weights[b] == 0.0f || qv4SelectorFits(verts[i].selectors[b], slots);
        return fit;
    }
    // A vertex's four selectors and weights at once, every vertex looked at without a branch.
    // The comparisons are false for NaN, the not-equal true, as in the test above.
    const __m128 offset = _mm_set1_ps(34.0f), lower = _mm_set1_ps(-3.0f), zero = _mm_setzero_ps();
    const __m128 upper = _mm_set1_ps(3.0f * static_cast<float>(slots));
    __m128 outside = _mm_setzero_ps();
    for (int64_t i = 0; i < count; ++i) {
        const __m128 x = _mm_sub_ps(_mm_loadu_ps(verts[i].selectors), offset);
        const __m128 fits = _mm_and_ps(_mm_cmpgt_ps(x, lower), _mm_cmplt_ps(x, upper));
        outside = _mm_or_ps(outside, _mm_andnot_ps(fits, _mm_cmpneq_ps(_mm_loadu_ps(verts[i].weights), zero)));
    }
    return _mm_movemask_ps(outside) == 0;
}

void qv4SkinVertices(const Matrix4* palette, int64_t slots, const qv4_vertex* verts, int64_t count, Vector4* out) {
    // One slot of zeros past the palette serves the selectors outside it (and NaN).
    const int64_t palettes = slots > 0 ? slots : 0;
    std::vector<SkinMatrix> columns(static_cast<size_t>(palettes) + 1, SkinMatrix{});
    for (int64_t k = 0; k < palettes; ++k) columns[static_cast<size_t>(k)] = skinMatrixOf(palette[k]);
    for (int64_t i = 0; i < count; ++i) {
        const qv4_vertex& v = verts[i];
        const SkinPoint p = skinPointOf(v.position);
        SkinFloat4 sum = {0, 0, 0, 0};
        for (int b = 0; b < 4; ++b) {
            const float selector = v.selectors[b];
            const int64_t slot = qv4SelectorFits(selector, palettes) ? qv4SelectorSlot(selector) : palettes;
            sum += skinWeighted(columns[static_cast<size_t>(slot)], p, v.weights[b]);
        }
        out[i] = skinPosition(sum);
    }
}

void qv4_model::validateForDraw() {
    RepeatedLines notDrawn(kQV4FailureLines);
    for (size_t p = 0; p < prims.size(); ++p) {
        qv4_vertex_prim& prim = prims[p];
        const size_t k = prim.seqData1.size() + prim.seqData2.size();
        prim.slotChecked.assign(k, 0);
        for (size_t slot = 0; slot < k; ++slot) prim.slotChecked[slot] = slotInSkeleton(prim, slot, dynamic);
        prim.drawable = 0;
        for (size_t s = 0; s < prim.vertSets.size(); ++s) {
            qv4_vertex_data& set = prim.vertSets[s];
            const char* fault = setFault(prim, set);
            set.drawable = fault == nullptr;
            prim.drawable |= set.drawable;
            if (fault && notDrawn.allow())
                logMessage(1, "qv4_model::render( ) - ERROR: vertex set %ld of %ld in prim %ld of %ld is not drawn - %s",
                           static_cast<long>(s + 1), static_cast<long>(prim.vertSets.size()), static_cast<long>(p + 1),
                           static_cast<long>(prims.size()), fault);
        }
    }
    logRepeatedLinesClosing(notDrawn, "qv4_model::render( )", "vertex sets that are not drawn", 1);
}

void qv4_model::buildPalette(const qv4_vertex_prim& prim, std::vector<Matrix4>& palette) const {
    const size_t n1 = prim.seqData1.size();
    const size_t k = n1 + prim.seqData2.size();
    palette.assign(k, Matrix4());
    if (prim.slotChecked.size() != k) return;
    for (size_t i = 0; i < n1; ++i)
        if (prim.slotChecked[i]) palette[i] = dynamic.matSet1[static_cast<size_t>(prim.seqData1[i])];
    for (size_t j = 0; j < prim.seqData2.size(); ++j) {
        if (!prim.slotChecked[n1 + j]) continue;
        const int16_t b = prim.seqData2[j];
        palette[n1 + j] = mat4Multiply(dynamic.matSet1[dynamic.boneJoint(b)], dynamic.matSet2[static_cast<size_t>(b)]);
    }
}

void qv4_model::skinSet(const std::vector<Matrix4>& palette, const qv4_vertex_data& set, std::vector<Matrix4>& setPalette,
                        std::vector<Vector4>& positions, std::vector<uint32_t>& indexList) const {
    setPalette.assign(palette.size(), Matrix4());
    positions.clear();
    indexList.clear();
    if (!set.drawable) return;
    for (int32_t i = 0; i < set.m_lNumSeqReorder; ++i) setPalette[i] = palette[static_cast<size_t>(set.seqReorder[i])];
    indexList.assign(set.indices.begin(), set.indices.end());   // sign-extended, then widened
    positions.resize(set.verts.size());
    if (!palette.empty()) {
        qv4SkinVertices(setPalette.data(), static_cast<int64_t>(setPalette.size()), set.verts.data(),
                        static_cast<int64_t>(set.verts.size()), positions.data());
        return;
    }
    // No palette to move them by: the stored bind-pose positions.
    for (size_t i = 0; i < set.verts.size(); ++i) {
        const float* p = set.verts[i].position;
        positions[i] = Vector4(p[0], p[1], p[2], 1.0f);
    }
}

void qv4_model::skinDrawableSets(const std::function<void(const QV4SkinnedSet&)>& drawSet) const {
    if (!primsLoaded) return;
    std::vector<Matrix4> palette, setPalette;
    std::vector<Vector4> positions;
    std::vector<uint32_t> indexList;
    for (const qv4_vertex_prim& prim : prims) {
        if (!prim.drawable) continue;
        buildPalette(prim, palette);
        for (const qv4_vertex_data& set : prim.vertSets) {
            if (!set.drawable) continue;
            skinSet(palette, set, setPalette, positions, indexList);
            drawSet(QV4SkinnedSet{prim, set, positions, indexList});
        }
    }
}

void qv4_model::render() {
    if (!primsLoaded) return;
    auto drawSet = [this](const QV4SkinnedSet& skinned) {
        const qv4_vertex_prim& prim = skinned.prim;
        const qv4_vertex_data& set = skinned.set;
        const int32_t texNumber = prim.texIDs.empty() ? -1 : prim.texIDs[0];
        const GLuint texture =
            texNumber >= 0 && static_cast<size_t>(texNumber) < glTextures.size() ? glTextures[texNumber] : 0;
        glFrontFace(GL_CCW);
        checkGLError(__LINE__, "QV4_Loader", "Before Render");
        glActiveTextureARB(GL_TEXTURE0_ARB);
        checkGLError(__LINE__, "QV4_Loader", "Before 1");
        glBindTexture(GL_TEXTURE_2D, texture);
        checkGLError(__LINE__, "QV4_Loader", "Before 2");
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        checkGLError(__LINE__, "QV4_Loader", "Before 3");
        glVertexPointer(4, GL_FLOAT, 16, skinned.positions.data());
        glClientActiveTextureARB(GL_TEXTURE0_ARB);
        checkGLError(__LINE__, "QV4_Loader", "Before 4");
        const bool textured = set.header.vertexSize == 64 && !set.verts.empty();
        if (textured) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        checkGLError(__LINE__, "QV4_Loader", "Before 5");
        if (textured) glTexCoordPointer(2, GL_FLOAT, 64, &set.verts[0].u);
        checkGLError(__LINE__, "QV4_Loader", "Before 6");
        glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(skinned.indices.size()), GL_UNSIGNED_INT,
                       skinned.indices.data());
        checkGLError(__LINE__, "QV4_Loader", "Before 7");
        glDisableClientState(GL_VERTEX_ARRAY);
        checkGLError(__LINE__, "QV4_Loader", "Before 8");
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_ALPHA_TEST);
    };
    // Memory a frame cannot have skips the frame, not the viewer.
    try {
        skinDrawableSets(drawSet);
    } catch (const std::exception& e) {
        if (!drawFailureLogged)
            logMessage(1, "qv4_model::render( ) - ERROR: Couldn't draw the model - REASON: %s", e.what());
        drawFailureLogged = true;
    }
}
