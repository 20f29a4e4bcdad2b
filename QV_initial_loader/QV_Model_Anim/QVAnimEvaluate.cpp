#include <algorithm>
#include <cstdio>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

// Cleared at the end of the run's first evaluation; the evaluation dumps show only until then.
bool firstFrameEval = true;

constexpr int32_t kMatrixMode = 4;
constexpr int32_t kJointPoseMode = 5;

bool evalDumps() { return o_anim_debug && firstFrameEval; }

void dumpJointMatrix(const char* heading, int32_t k, const char* label, const Matrix4& m) {
    logMessage(1, heading, static_cast<int>(k));
    char text[64];
    std::snprintf(text, sizeof text, "%s[ %d ]", label, static_cast<int>(k));
    dumpMatrix(text, m.m);
}

// The joint's offset from its parent's bind frame: inverse(B[parent]) x B[k] (B[k] for a root).
Matrix4 forwardMatrix(const QV3_Actor& actor, const std::vector<Matrix4>& inverseBind, int32_t k, int32_t parent) {
    if (parent < 0) return actor.bindMatrix(k);
    return mat4Multiply(inverseBind[static_cast<size_t>(parent)], actor.bindMatrix(k));
}

void keepTranslationOnly(Matrix4& m) {
    m.m[0] = m.m[5] = m.m[10] = 1.0f;
    m.m[1] = m.m[2] = m.m[4] = m.m[6] = m.m[8] = m.m[9] = 0.0f;
}

} // namespace

JointPose composeJointPose(const JointPose& a, const JointPose& b) {
    Quaternion qa = a.rot;
    Quaternion qb = b.rot;
    quatNormalize(qa);
    quatNormalize(qb);
    JointPose out;
    out.rot = quatMultiply(qa, qb);
    out.trans = vec3Add(qa.rotate(b.trans), a.trans);
    return out;
}

Vector3 applyJointPose(const JointPose& pose, const Vector3& point) {
    return vec3Add(pose.rot.rotate(point), pose.trans);
}

void QV_Anim_Loader::nextFrame() {
    if (m_pcActor == nullptr || !m_bLoaded) return;
    ++m_lCurFrame;
    setFrame(m_lCurFrame);
}

void QV_Anim_Loader::setFrame(int32_t f) {
    if (m_pcActor == nullptr || m_lNumFrames == 0 || m_pcFrames.empty()) return;
    const QV3_Actor& actor = *m_pcActor;
    const int32_t frames = static_cast<int32_t>(m_pcFrames.size());
    m_lCurFrame = f < 0 ? frames - 1 : f % frames;
    const QV_AnimSet& frame = m_pcFrames[static_cast<size_t>(m_lCurFrame)];

    const int32_t n = std::max(frame.m_lNumSet1, static_cast<int32_t>(actor.matSet1.size()));
    m_lNumDispMat = n;
    const size_t count = static_cast<size_t>(n);

    std::vector<Matrix4> animMat(count);
    for (int32_t k = 0; k < frame.m_lNumSet1 && k < n; ++k) {
        animMat[static_cast<size_t>(k)] = *frame.getMatrix(k);
        if (evalDumps()) dumpJointMatrix(" %2d. Base Animation Matrix\n--------------------------", k, "l_pcAnimMat", animMat[static_cast<size_t>(k)]);
    }
    m_pcDispMat.assign(count, Matrix4());
    m_pcLocalMat.assign(count, Matrix4());
    m_pcSet2DispMat.assign(count, Matrix4());
    m_pcJointPose.assign(count, JointPose{quatIdentity, Vector3(0.0f, 0.0f, 0.0f)});
    std::vector<Matrix4> forward(count);

    if (animTestMode != kMatrixMode && animTestMode != kJointPoseMode) animTestMode = kMatrixMode;
    bool badParentLogged = false;
    auto parentOf = [&](int32_t k) {
        const int32_t p = actor.parentOf(k, n);
        if (p == -2 && !badParentLogged) {
            logMessage(1, "QV_Anim_Loader::setFrame( ) - ERROR: Joint %d names no parent joint of %d - taken as a root",
                       static_cast<int>(k), static_cast<int>(n));
            badParentLogged = true;
        }
        return p < 0 ? -1 : p;
    };

    for (int32_t k = 0; k < n; ++k) {
        Matrix4 inverse = actor.bindMatrix(k);
        inverse.invert();
        m_pcSet2DispMat[static_cast<size_t>(k)] = inverse;
    }

    if (animTestMode == kMatrixMode) {
        for (int32_t k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            const int32_t p = parentOf(k);
            forward[i] = forwardMatrix(actor, m_pcSet2DispMat, k, p);
            if (evalDumps()) dumpJointMatrix(" %2d. Joint Position Matrix\n--------------------------", k, "l_pcForwardMat", forward[i]);
            keepTranslationOnly(forward[i]);
            m_pcLocalMat[i] = mat4Multiply(forward[i], animMat[i]);
            m_pcDispMat[i] = p < 0 ? m_pcLocalMat[i] : mat4Multiply(m_pcDispMat[static_cast<size_t>(p)], m_pcLocalMat[i]);
            if (evalDumps()) dumpJointMatrix(" %2d. Final Animation Matrix\n---------------------------", k, "m_pcDispMat", m_pcDispMat[i]);
        }
    } else {
        logMessage(1, "Got In TestMode 5");
        std::vector<JointPose> composed(count, JointPose{quatIdentity, Vector3(0.0f, 0.0f, 0.0f)});
        for (int32_t k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            const int32_t p = parentOf(k);
            forward[i] = forwardMatrix(actor, m_pcSet2DispMat, k, p);
            if (k < frame.m_lNumSet1) keepTranslationOnly(forward[i]);
            JointPose relative{quatIdentity, Vector3(0.0f, 0.0f, 0.0f)};
            if (k < frame.m_lNumSet1 && i < frame.m_pcJointPose.size()) relative = frame.m_pcJointPose[i];
            relative.trans = vec3Add(relative.trans, Vector3(forward[i].m[3], forward[i].m[7], forward[i].m[11]));
            m_pcJointPose[i] = relative;
            composed[i] = p < 0 ? relative : composeJointPose(composed[static_cast<size_t>(p)], relative);
            Matrix4 d;
            quatToMatrix(composed[i].rot, d);
            d.m[3] = composed[i].trans.x;
            d.m[7] = composed[i].trans.y;
            d.m[11] = composed[i].trans.z;
            m_pcDispMat[i] = d;
        }
    }

    // Set-2 display matrices in both modes, so the draw always finds one per set-2 matrix.
    std::vector<Matrix4> set2(actor.matSet2.size());
    bool badJointLogged = false;
    for (size_t h = 0; h < set2.size(); ++h) {
        const int32_t j = actor.set2Joint(static_cast<int64_t>(h), n);
        if (j < 0) {
            if (!badJointLogged) {
                logMessage(1, "QV_Anim_Loader::setFrame( ) - ERROR: Set 2 matrix %d hangs on no joint of %d - using the identity",
                           static_cast<int>(h), static_cast<int>(n));
                badJointLogged = true;
            }
            set2[h] = actor.matSet2[h];
        } else {
            set2[h] = mat4Multiply(m_pcDispMat[static_cast<size_t>(j)], actor.matSet2[h]);
        }
    }
    m_pcSet2DispMat = std::move(set2);
    firstFrameEval = false;
}
