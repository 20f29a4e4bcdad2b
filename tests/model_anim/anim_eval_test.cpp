// Frame evaluation of a four-joint chain in both compositions, against GLM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Kestrun/Math/FastMath.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"

namespace {

// Our matrices are row-major with column vectors; GLM's storage is column-major.
glm::mat4 toGlm(const Matrix4& m) { return glm::transpose(glm::make_mat4(m.m)); }

Matrix4 rotationAbout(float x, float y, float z, float radians, float tx, float ty, float tz) {
    const glm::mat4 g = glm::translate(glm::mat4(1.0f), glm::vec3(tx, ty, tz)) *
                        glm::mat4_cast(glm::angleAxis(radians, glm::normalize(glm::vec3(x, y, z))));
    Matrix4 m;
    const glm::mat4 t = glm::transpose(g);
    for (int i = 0; i < 16; ++i) m.m[i] = glm::value_ptr(t)[i];
    return m;
}

struct Chain {
    QV3_Actor actor;
    QV_Anim_Loader holder;
    std::vector<Quaternion> rotations;

    explicit Chain(int frames = 1) {
        actor.matSeq1 = {0xFF, 0, 1, 2};
        actor.dataHeader.numMatSet1 = 4;
        actor.matSet1 = {rotationAbout(0, 0, 1, 0.3f, 1, 2, 90), rotationAbout(1, 0, 0, 0.2f, 1, 12, 90),
                         rotationAbout(0, 1, 0, -0.4f, 3, 20, 91), rotationAbout(1, 1, 0, 0.5f, 3, 30, 92)};
        actor.matSet2 = {rotationAbout(0, 0, 1, 0.0f, 0, 5, 0)};
        actor.matSeq2 = {0, 3};
        for (int f = 0; f < frames; ++f) {
            QV_AnimSet set;
            set.m_lNumSet1 = 4;
            set.m_lNumBlocks = 1;
            for (int k = 0; k < 4; ++k) {
                const glm::quat q = glm::angleAxis(0.25f * (k + 1) + 0.1f * f, glm::normalize(glm::vec3(k, 1, 2)));
                Quaternion ours{q.x, q.y, q.z, q.w};
                Matrix4 m;
                quatToMatrix(ours, m);
                if (k == 0) {
                    m.m[3] = 0.5f;
                    m.m[7] = -1.0f;
                    m.m[11] = 2.0f;
                }
                set.m_pcSet1Mat.push_back(m);
                JointPose pose{ours, Vector3(k == 0 ? 0.5f : 0.0f, k == 0 ? -1.0f : 0.0f, k == 0 ? 2.0f : 0.0f)};
                set.m_pcJointPose.push_back(pose);
            }
            holder.m_pcFrames.push_back(set);
        }
        holder.m_lNumFrames = frames;
        holder.m_bLoaded = 1;
        holder.m_pcActor = &actor;
    }
};

void expectNear(const Matrix4& ours, const glm::mat4& expected, float tolerance) {
    const glm::mat4 got = toGlm(ours);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], expected[c][r], tolerance) << "row " << r << " col " << c;
}

glm::mat4 translationPart(const glm::mat4& m) { return glm::translate(glm::mat4(1.0f), glm::vec3(m[3])); }

} // namespace

TEST(AnimEval, MatrixModeMatchesGlm) {
    Chain chain;
    animTestMode = 4;
    chain.holder.setFrame(0);
    ASSERT_EQ(chain.holder.m_pcDispMat.size(), 4u);
    const QV_AnimSet& frame = chain.holder.m_pcFrames[0];
    std::vector<glm::mat4> d(4);
    for (int k = 0; k < 4; ++k) {
        const glm::mat4 bind = toGlm(chain.actor.matSet1[static_cast<size_t>(k)]);
        const glm::mat4 forward =
            k == 0 ? translationPart(bind) : translationPart(glm::inverse(toGlm(chain.actor.matSet1[k - 1])) * bind);
        const glm::mat4 local = forward * toGlm(frame.m_pcSet1Mat[static_cast<size_t>(k)]);
        d[static_cast<size_t>(k)] = k == 0 ? local : d[static_cast<size_t>(k - 1)] * local;
        expectNear(chain.holder.m_pcDispMat[static_cast<size_t>(k)], d[static_cast<size_t>(k)], 1e-3f);
    }
    ASSERT_EQ(chain.holder.m_pcSet2DispMat.size(), 1u);
    expectNear(chain.holder.m_pcSet2DispMat[0], d[3] * toGlm(chain.actor.matSet2[0]), 1e-3f);
}

// The engine's normalisation: the components scaled by fastInvSqrt of their squared sum, which
// runs up to 0.18 % short of unit length, so each normalisation the steps take shows.
glm::quat engineNormalized(const glm::quat& q) {
    const float k = fastInvSqrt(((q.x * q.x + q.y * q.y) + q.z * q.z) + q.w * q.w);
    return glm::quat(q.w * k, q.x * k, q.y * k, q.z * k);
}

TEST(AnimEval, JointPoseModeFollowsItsStepsExactly) {
    Chain chain;
    animTestMode = 5;
    chain.holder.setFrame(0);
    const QV_AnimSet& frame = chain.holder.m_pcFrames[0];
    glm::quat q[4];
    glm::vec3 t[4];
    for (int k = 0; k < 4; ++k) {
        const glm::mat4 bind = toGlm(chain.actor.matSet1[static_cast<size_t>(k)]);
        const glm::vec3 offset = k == 0 ? glm::vec3(bind[3]) : glm::vec3((glm::inverse(toGlm(chain.actor.matSet1[k - 1])) * bind)[3]);
        const JointPose& pose = frame.m_pcJointPose[static_cast<size_t>(k)];
        // The relative pose: the frame's rotation as stored, its translation plus the offset.
        const glm::quat rot(pose.rot.w, pose.rot.x, pose.rot.y, pose.rot.z);
        const glm::vec3 trans = glm::vec3(pose.trans.x, pose.trans.y, pose.trans.z) + offset;
        if (k == 0) {
            q[k] = rot;
            t[k] = trans;
        } else {
            // Composed with the parent's: both rotations normalised first, and the rotation of
            // the translation normalises the parent's once more.
            const glm::quat qa = engineNormalized(q[k - 1]), qb = engineNormalized(rot);
            const glm::quat n = engineNormalized(qa);
            q[k] = qa * qb;
            const glm::quat turned = n * glm::quat(0.0f, trans) * glm::conjugate(n);
            t[k] = glm::vec3(turned.x, turned.y, turned.z) + t[k - 1];
        }
        const glm::mat4 expected = glm::translate(glm::mat4(1.0f), t[k]) * glm::mat4_cast(q[k]);
        const glm::mat4 got = toGlm(chain.holder.m_pcDispMat[static_cast<size_t>(k)]);
        SCOPED_TRACE(k);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[c][r], expected[c][r], 2e-6f) << "row " << r << " col " << c;
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[3][r], expected[3][r], 2e-6f * (1.0f + glm::length(t[k]))) << "row " << r;
    }
    // Set-2 matrices exist in this mode as well, one per set-2 matrix.
    EXPECT_EQ(chain.holder.m_pcSet2DispMat.size(), 1u);
    animTestMode = 4;
}

TEST(AnimEval, FrameNumbersWrapAndNegativesTakeTheLast) {
    Chain chain(5);
    const int32_t cases[][2] = {{7, 2}, {-1, 4}, {-4, 4}, {5, 0}, {3, 3}};
    for (const auto& c : cases) {
        chain.holder.setFrame(c[0]);
        EXPECT_EQ(chain.holder.m_lCurFrame, c[1]) << c[0];
    }
}

TEST(AnimEval, OtherModesBecomeMatrixMode) {
    Chain chain;
    animTestMode = 7;
    chain.holder.setFrame(0);
    EXPECT_EQ(animTestMode, 4);
}

TEST(AnimEval, NothingHappensWithoutActorOrFrames) {
    QV_Anim_Loader holder;
    holder.setFrame(0);
    EXPECT_TRUE(holder.m_pcDispMat.empty());
    QV3_Actor actor;
    holder.m_pcActor = &actor;
    holder.setFrame(3);
    EXPECT_TRUE(holder.m_pcDispMat.empty());
    EXPECT_EQ(holder.m_lCurFrame, 0);
}

TEST(AnimEval, InvalidParentsAndSet2JointsStayInBounds) {
    Chain chain;
    chain.actor.matSeq1 = {0xFF, 9, 1};    // a parent past the joints, and joint 3 without a byte
    chain.actor.matSeq2 = {0, 200};        // a set-2 joint past the joints
    animTestMode = 4;
    chain.holder.setFrame(0);
    ASSERT_EQ(chain.holder.m_pcDispMat.size(), 4u);
    // Joint 1 is then a root: its display matrix is its own local matrix.
    const glm::mat4 local = translationPart(toGlm(chain.actor.matSet1[1])) * toGlm(chain.holder.m_pcFrames[0].m_pcSet1Mat[1]);
    expectNear(chain.holder.m_pcDispMat[1], local, 1e-3f);
    expectNear(chain.holder.m_pcSet2DispMat[0], toGlm(chain.actor.matSet2[0]), 1e-6f);
}

namespace {

// Matrix mode as written out step by step with the engine's operations: the bind matrices
// inverted at every evaluation, every product by mat4Multiply. The holder must give these bits.
struct StepByStep {
    std::vector<Matrix4> disp, set2;
};

StepByStep evaluateStepByStep(const QV3_Actor& actor, const QV_AnimSet& frame) {
    const int32_t n = std::max(frame.m_lNumSet1, static_cast<int32_t>(actor.matSet1.size()));
    StepByStep out;
    out.disp.assign(static_cast<size_t>(n), Matrix4());
    std::vector<Matrix4> inverse(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        inverse[static_cast<size_t>(k)] = actor.bindMatrix(k);
        inverse[static_cast<size_t>(k)].invert();
    }
    for (int32_t k = 0; k < n; ++k) {
        const int32_t p = std::max(actor.parentOf(k, n), -1);
        Matrix4 forward = p < 0 ? actor.bindMatrix(k) : mat4Multiply(inverse[static_cast<size_t>(p)], actor.bindMatrix(k));
        forward.m[0] = forward.m[5] = forward.m[10] = 1.0f;
        forward.m[1] = forward.m[2] = forward.m[4] = forward.m[6] = forward.m[8] = forward.m[9] = 0.0f;
        const Matrix4 anim = k < frame.m_lNumSet1 ? *frame.getMatrix(k) : Matrix4();
        const Matrix4 local = mat4Multiply(forward, anim);
        out.disp[static_cast<size_t>(k)] = p < 0 ? local : mat4Multiply(out.disp[static_cast<size_t>(p)], local);
    }
    for (size_t h = 0; h < actor.matSet2.size(); ++h) {
        const int32_t j = actor.set2Joint(static_cast<int64_t>(h), n);
        out.set2.push_back(j < 0 ? actor.matSet2[h] : mat4Multiply(out.disp[static_cast<size_t>(j)], actor.matSet2[h]));
    }
    return out;
}

void expectSameBits(const std::vector<Matrix4>& got, const std::vector<Matrix4>& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(0, std::memcmp(got[k].m, expected[k].m, sizeof got[k].m)) << what << " " << k;
}

void expectStepByStep(QV_Anim_Loader& holder, int32_t frame, const char* what) {
    holder.setFrame(frame);
    const StepByStep expected = evaluateStepByStep(*holder.m_pcActor, holder.m_pcFrames[static_cast<size_t>(frame)]);
    expectSameBits(holder.m_pcDispMat, expected.disp, what);
    expectSameBits(holder.m_pcSet2DispMat, expected.set2, what);
}

} // namespace

// What the evaluation keeps from one frame to the next must follow the model: frame after frame,
// another model loaded into the same actor (other bind pose, other hierarchy, other joint
// count), and a release followed by another actor.
TEST(AnimEval, KeptBindPoseFollowsTheModel) {
    animTestMode = 4;
    Chain chain(3);
    expectStepByStep(chain.holder, 0, "first frame");
    expectStepByStep(chain.holder, 2, "later frame");

    chain.actor.matSet1[2] = rotationAbout(0, 1, 1, 0.9f, -4, 8, 70);   // another bind pose
    expectStepByStep(chain.holder, 1, "other bind pose");
    chain.actor.matSeq1 = {0xFF, 0, 0, 1};                               // another hierarchy
    expectStepByStep(chain.holder, 1, "other hierarchy");
    chain.actor.matSeq2 = {0, 1};                                        // set 2 on another joint
    expectStepByStep(chain.holder, 1, "other set-2 joint");
    chain.actor.matSet1.pop_back();                                      // fewer joints than the frame
    chain.actor.matSeq1.pop_back();
    expectStepByStep(chain.holder, 0, "fewer joints");

    chain.holder.ReleaseData();
    Chain other(2);
    other.actor.matSet1[0] = rotationAbout(1, 0, 0, -0.7f, 5, 5, 5);
    chain.holder.m_pcActor = &other.actor;
    chain.holder.m_pcFrames = other.holder.m_pcFrames;
    chain.holder.m_lNumFrames = 2;
    chain.holder.m_bLoaded = 1;
    expectStepByStep(chain.holder, 1, "after a release");
}

// A parent byte that names no joint is reported once per model, not at every frame.
TEST(AnimEval, BadParentIsReportedOncePerModel) {
    qvtest::ScopedTempCwd cwd;
    animTestMode = 4;
    Chain chain(3);
    chain.actor.matSeq1 = {0xFF, 9, 1, 2};
    const std::string line = "Joint 1 names no parent joint of 4";
    auto reports = [&] { return qvtest::occurrences(qvtest::readFile(cwd.path() / "Error.txt"), line); };
    for (int32_t f = 0; f < 3; ++f) chain.holder.setFrame(f);
    EXPECT_EQ(reports(), 1u);
    QV_AnimSet frame = chain.holder.m_pcFrames[0];
    chain.holder.ReleaseData();   // as a model load does, before the same model comes again
    chain.holder.m_pcActor = &chain.actor;
    chain.holder.m_pcFrames = {frame};
    chain.holder.m_lNumFrames = 1;
    chain.holder.m_bLoaded = 1;
    chain.holder.setFrame(0);
    EXPECT_EQ(reports(), 2u);
}
