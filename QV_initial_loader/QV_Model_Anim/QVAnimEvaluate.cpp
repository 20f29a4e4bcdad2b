#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

// Cleared at the end of the run's first evaluation; the evaluation dumps show only until then.
bool firstFrameEval = true;

constexpr int32_t kMatrixMode = 4;
constexpr int32_t kJointPoseMode = 5;

const Matrix4 kIdentity;

bool evalDumps() { return o_anim_debug && firstFrameEval; }

// title: the heading after the joint's number, with its underline.
void dumpJointMatrix(const char* title, int32_t k, const char* label, const Matrix4& m) {
    logMessage(1, " %2d. %s", static_cast<int>(k), title);
    char text[64];
    std::snprintf(text, sizeof text, "%s[ %d ]", label, static_cast<int>(k));
    dumpMatrix(text, m.m);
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

bool QV3BindCache::builtFor(const QV3_Actor& actor, int32_t jointCount) const {
    auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
    };
    return joints == jointCount && same(bind, actor.matSet1) && same(parentBytes, actor.matSeq1) &&
           same(set2Bytes, actor.matSeq2) && set2Joints.size() == actor.matSet2.size();
}

void QV3BindCache::build(const QV3_Actor& actor, int32_t jointCount) {
    joints = jointCount;
    bind = actor.matSet1;
    parentBytes = actor.matSeq1;
    set2Bytes = actor.matSeq2;
    const size_t n = static_cast<size_t>(jointCount);
    std::vector<Matrix4> inverse(n);   // inverse(B[k]), needed only to build the offsets
    forward.resize(n);
    parents.resize(n);
    bool badParentLogged = false;
    for (int32_t k = 0; k < jointCount; ++k) {
        const size_t i = static_cast<size_t>(k);
        inverse[i] = actor.bindMatrix(k);
        inverse[i].invert();
        const int32_t p = actor.parentOf(k, jointCount);
        if (p == -2 && !badParentLogged) {
            logMessage(1, "QV_Anim_Loader::setFrame( ) - ERROR: Joint %d names no parent joint of %d - taken as a root",
                       static_cast<int>(k), static_cast<int>(jointCount));
            badParentLogged = true;
        }
        parents[i] = p < 0 ? -1 : p;
    }
    // inverse(B[parent]) x B[k], or B[k] for a root.
    for (size_t i = 0; i < n; ++i) {
        const Matrix4& b = actor.bindMatrix(static_cast<int64_t>(i));
        forward[i] = parents[i] < 0 ? b : mat4Multiply(inverse[static_cast<size_t>(parents[i])], b);
    }
    set2Joints.resize(actor.matSet2.size());
    bool badJointLogged = false;
    for (size_t h = 0; h < set2Joints.size(); ++h) {
        set2Joints[h] = actor.set2Joint(static_cast<int64_t>(h), jointCount);
        if (set2Joints[h] < 0 && !badJointLogged) {
            logMessage(1, "QV_Anim_Loader::setFrame( ) - ERROR: Set 2 matrix %d hangs on no joint of %d - using the identity",
                       static_cast<int>(h), static_cast<int>(jointCount));
            badJointLogged = true;
        }
    }
}

void QV_Anim_Loader::setFrame(int32_t f) {
    if (m_pcActor == nullptr || m_lNumFrames == 0 || m_pcFrames.empty()) return;
    const QV3_Actor& actor = *m_pcActor;
    const int32_t frames = static_cast<int32_t>(m_pcFrames.size());
    m_lCurFrame = f < 0 ? frames - 1 : f % frames;
    const QV_AnimSet& frame = m_pcFrames[static_cast<size_t>(m_lCurFrame)];

    const int32_t n = std::max(frame.m_lNumSet1, static_cast<int32_t>(actor.matSet1.size()));
    // A release empties the display matrices: the next evaluation starts from the model again.
    if (m_pcDispMat.empty() || !bindCache_.builtFor(actor, n)) bindCache_.build(actor, n);
    const QV3BindCache& cache = bindCache_;
    m_lNumDispMat = n;
    const size_t count = static_cast<size_t>(n);

    // A[k]: the frame's matrix, the identity past the joints it covers.
    auto animMatrix = [&](int32_t k) -> const Matrix4& { return k < frame.m_lNumSet1 ? *frame.getMatrix(k) : kIdentity; };
    if (evalDumps()) {
        for (int32_t k = 0; k < frame.m_lNumSet1 && k < n; ++k)
            dumpJointMatrix("Base Animation Matrix\n--------------------------", k, "l_pcAnimMat", animMatrix(k));
    }
    // Identities first: a parent numbered above its child contributes the identity.
    m_pcDispMat.assign(count, Matrix4());
    m_pcLocalMat.assign(count, Matrix4());
    m_pcJointPose.assign(count, JointPose{quatIdentity, Vector3(0.0f, 0.0f, 0.0f)});

    if (animTestMode != kMatrixMode && animTestMode != kJointPoseMode) animTestMode = kMatrixMode;

    if (animTestMode == kMatrixMode) {
        for (int32_t k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            const int32_t p = cache.parents[i];
            Matrix4 forward = cache.forward[i];
            if (evalDumps()) dumpJointMatrix("Joint Position Matrix\n--------------------------", k, "l_pcForwardMat", forward);
            keepTranslationOnly(forward);
            m_pcLocalMat[i] = mat4Multiply(forward, animMatrix(k));
            m_pcDispMat[i] = p < 0 ? m_pcLocalMat[i] : mat4Multiply(m_pcDispMat[static_cast<size_t>(p)], m_pcLocalMat[i]);
            if (evalDumps()) dumpJointMatrix("Final Animation Matrix\n---------------------------", k, "m_pcDispMat", m_pcDispMat[i]);
        }
    } else {
        logMessage(1, "Got In TestMode 5");
        std::vector<JointPose> composed(count, JointPose{quatIdentity, Vector3(0.0f, 0.0f, 0.0f)});
        for (int32_t k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            const int32_t p = cache.parents[i];
            Matrix4 forward = cache.forward[i];
            if (k < frame.m_lNumSet1) keepTranslationOnly(forward);
            JointPose relative{quatIdentity, Vector3(0.0f, 0.0f, 0.0f)};
            if (k < frame.m_lNumSet1 && i < frame.m_pcJointPose.size()) relative = frame.m_pcJointPose[i];
            relative.trans = vec3Add(relative.trans, Vector3(forward.m[3], forward.m[7], forward.m[11]));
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
    m_pcSet2DispMat.resize(actor.matSet2.size());
    for (size_t h = 0; h < m_pcSet2DispMat.size(); ++h) {
        const int32_t j = cache.set2Joints[h];
        if (j < 0) m_pcSet2DispMat[h] = actor.matSet2[h];
        else m_pcSet2DispMat[h] = mat4Multiply(m_pcDispMat[static_cast<size_t>(j)], actor.matSet2[h]);
    }
    firstFrameEval = false;
}
