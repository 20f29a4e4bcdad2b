// The actor's bind-pose draw and the animated draw on a GL context: where the skinned strip lands,
// the alternative primitives' alpha test and the skeleton display.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>

#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/support/DriverAllocations.h"
#include "tests/support/GlTestContext.h"

namespace {

constexpr int kSize = 128;

class ActorDraw : public testing::Test {
protected:
    // The driver keeps memory it allocates while drawing: untracked while the context lives. It
    // draws on this thread then, and leaves nothing on threads of its own at exit.
    static void SetUpTestSuite() {
        setenv("LP_NUM_THREADS", "0", 1);
        driver_ = std::make_unique<qvtest::DriverAllocations>();
        context_ = std::make_unique<qvtest::GlTestContext>(kSize, kSize);
    }
    static void TearDownTestSuite() {
        context_.reset();
        driver_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(context_->ok());
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        displayMatrices = 0;
    }
    void TearDown() override {
        if (texture_) glDeleteTextures(1, &texture_);
        texture_ = 0;
    }

    // One quad of half size 0.2 around the origin on palette slot 0, in a texture of one colour.
    model_primitive quad(uint8_t alpha) {
        if (!texture_) glGenTextures(1, &texture_);
        const uint8_t pixel[16] = {255, 0, 0, alpha, 255, 0, 0, alpha, 255, 0, 0, alpha, 255, 0, 0, alpha};
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        model_primitive p;
        p.header.numSeq1 = 1;
        p.seqData1 = {0};
        p.vertSize = 48;
        const float corners[4][2] = {{-0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}};
        for (const auto& c : corners) {
            qv3_model_vertex v{};
            v.position[0] = c[0];
            v.position[1] = c[1];
            v.weights[0] = 1.0f;
            v.uv[0] = 0.5f;
            v.uv[1] = 0.5f;
            p.verts48.push_back(v);
        }
        p.indices = {0, 1, 2, 3};
        p.indicesInRange = true;
        p.texture = texture_;
        return p;
    }

    void actorWith(const model_primitive& p, int32_t mainPrimitives, float shiftX) {
        actor_.release();
        actor_.primitives = {p};
        actor_.numPrimitives = 1;
        actor_.dataHeader.numVertexArrays = mainPrimitives;
        actor_.dataHeader.numMatSet1 = 1;
        Matrix4 bind;
        bind.m[3] = shiftX;
        actor_.matSet1 = {bind};
        actor_.matSeq1 = {0xFF};
    }

    // Red at window coordinates (x, y) from -1 to 1.
    bool redAt(float x, float y) {
        uint8_t rgba[4] = {};
        glReadPixels(static_cast<int>((x + 1) * kSize / 2), static_cast<int>((y + 1) * kSize / 2), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return rgba[0] > 200 && rgba[1] < 50 && rgba[2] < 50;
    }

    static std::unique_ptr<qvtest::DriverAllocations> driver_;
    static std::unique_ptr<qvtest::GlTestContext> context_;
    GLuint texture_ = 0;
    QV3_Actor actor_;
};

std::unique_ptr<qvtest::DriverAllocations> ActorDraw::driver_;
std::unique_ptr<qvtest::GlTestContext> ActorDraw::context_;

} // namespace

TEST_F(ActorDraw, BindPoseIsShiftedByThePaletteMatrix) {
    actorWith(quad(255), 1, 0.5f);
    actor_.draw(-1);
    EXPECT_TRUE(redAt(0.5f, 0.0f));
    EXPECT_FALSE(redAt(0.0f, 0.0f));
}

TEST_F(ActorDraw, AnimatedDrawFollowsTheEvaluatedJoint) {
    actorWith(quad(255), 1, -0.5f);
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor_;
    QV_AnimSet frame;
    frame.m_lNumSet1 = 1;
    Matrix4 lift;
    lift.m[7] = 0.4f;  // the frame moves the root up
    frame.m_pcSet1Mat = {lift};
    frame.m_pcJointPose = {JointPose{quatIdentity, Vector3(0, 0.4f, 0)}};
    holder.m_pcFrames = {frame};
    holder.m_lNumFrames = 1;
    holder.m_bLoaded = 1;
    animTestMode = 4;
    holder.setFrame(0);
    holder.render(-1);
    EXPECT_TRUE(redAt(-0.5f, 0.4f));
    EXPECT_FALSE(redAt(-0.5f, -0.3f));
}

TEST_F(ActorDraw, AlternativePrimitivesDropLowAlpha) {
    struct Case { uint8_t alpha; int32_t mainPrimitives; bool drawn; };
    const Case cases[] = {{128, 0, false}, {166, 0, true}, {128, 1, true}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        actorWith(quad(c.alpha), c.mainPrimitives, 0.0f);
        actor_.draw(-1);
        EXPECT_EQ(redAt(0.0f, 0.0f), c.drawn) << int(c.alpha) << " " << c.mainPrimitives;
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    }
}

TEST_F(ActorDraw, SkeletonDisplayDrawsNoTriangles) {
    actorWith(quad(255), 1, 0.0f);
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor_;
    QV_AnimSet frame;
    frame.m_lNumSet1 = 1;
    frame.m_pcSet1Mat = {Matrix4()};
    frame.m_pcJointPose = {JointPose{quatIdentity, Vector3(0, 0, 0)}};
    holder.m_pcFrames = {frame};
    holder.m_lNumFrames = 1;
    holder.m_bLoaded = 1;
    holder.setFrame(0);
    displayMatrices = 1;
    holder.render(-1);
    displayMatrices = 0;
    EXPECT_FALSE(redAt(-0.1f, -0.1f));  // inside the quad, off the axes
    // The axes were drawn: something lies on the x axis.
    uint8_t rgba[4] = {};
    glReadPixels(kSize / 2 + 20, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_GT(rgba[0] + rgba[1] + rgba[2], 0);
}
