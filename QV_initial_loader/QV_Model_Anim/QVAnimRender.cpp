#include "Kestrun/GLProc/glProcTable.h"

#include "Kestrun/Diagnostics/DebugDraw.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorPalette.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

// Cleared at the end of the first draw that passes the checks; some reports show only until then.
bool firstAnimDraw = true;

Vector3 translationOf(const Matrix4& m) { return Vector3(m.m[3], m.m[7], m.m[11]); }

void line(const Vector3& a, const Vector3& b) {
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
}

} // namespace

void QV_Anim_Loader::render(int32_t part) {
    if (m_pcActor == nullptr || m_lNumFrames == 0 || m_pcFrames.empty()) {
        if (!renderRefusalLogged_) {
            logMessage(1, m_pcActor == nullptr
                              ? "QV_Anim_Loader::LoadAnim( ) - ERROR: No Model is Attached to this animation to render"
                              : "QV_Anim_Loader::LoadAnim( ) - ERROR: No Animation is loaded for this Model to render");
        }
        renderRefusalLogged_ = true;
        return;
    }
    const QV3_Actor& actor = *m_pcActor;
    const int32_t count = static_cast<int32_t>(actor.primitives.size());
    int32_t first = 0;
    int32_t last = count - 1;
    if (part != -1) {
        if (part < 0 || part >= count) return;
        first = last = part;
    }
    const int32_t n = static_cast<int32_t>(m_pcDispMat.size());
    std::vector<Matrix4> palette;
    std::vector<Vector4> positions;
    for (int32_t i = first; i <= last; ++i) {
        const model_primitive& prim = actor.primitives[static_cast<size_t>(i)];
        if (displayMatrices) {
            for (size_t h = 0; h < m_pcSet2DispMat.size(); ++h) {
                const int32_t j = actor.set2Joint(static_cast<int64_t>(h), n);
                if (j >= 0) line(translationOf(m_pcSet2DispMat[h]), translationOf(m_pcDispMat[static_cast<size_t>(j)]));
                drawJointAxes(m_pcSet2DispMat[h], 9.0f, 0, static_cast<int32_t>(h));
            }
            for (int32_t k = 0; k < n; ++k) {
                const int32_t p = actor.parentOf(k, n);
                if (p >= 0) {
                    glColor3f(1.0f, 1.0f, 1.0f);
                    line(translationOf(m_pcDispMat[static_cast<size_t>(p)]), translationOf(m_pcDispMat[static_cast<size_t>(k)]));
                }
                drawJointAxes(m_pcDispMat[static_cast<size_t>(k)], 9.0f, 1, k);
            }
        }
        const int32_t seq1 = paletteSeq1(prim);
        const int32_t seq2 = paletteSeq2(prim);
        palette.assign(static_cast<size_t>(seq1 + seq2), Matrix4());
        bool reported = !firstAnimDraw;
        for (int32_t e = 0; e < seq1; ++e) palette[static_cast<size_t>(e)] = actorPaletteEntry(m_pcDispMat, prim.seqData1[static_cast<size_t>(e)], reported, i);
        for (int32_t e = 0; e < seq2; ++e) palette[static_cast<size_t>(seq1 + e)] = actorPaletteEntry(m_pcSet2DispMat, prim.seqData2[static_cast<size_t>(e)], reported, i);

        if (palette.size() <= 1 && prim.vertSize == 32 && firstAnimDraw) {
            for (int32_t v = 0; v < prim.numVerts(); ++v) {
                logMessage(3, "QV3_Actor::draw - Got Here: Can render prim #%d ? - Small size verts have single matrix",
                           static_cast<int>(i));
            }
        }
        const SkinResult result = skinPrimitive(prim, palette, positions, firstAnimDraw);
        if (result == SkinResult::SmallVertsMultiMatrix) {
            reportUnskinnable(prim, i);
            continue;
        }
        if (result != SkinResult::Skinned) continue;
        if (!prim.indicesInRange) {
            if (firstAnimDraw) {
                logMessage(1, "QV3_Actor::draw - ERROR: Prim %d has strip indices past its %d vertices - not drawn",
                           static_cast<int>(i), static_cast<int>(prim.numVerts()));
            }
            continue;
        }
        drawSkinnedStrip(prim, positions, i >= actor.dataHeader.numVertexArrays, !displayMatrices, 850, "QV_Model_Anim");
    }
    firstAnimDraw = false;
}
