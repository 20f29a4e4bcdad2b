#include "Kestrun/Camera/Camera.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

const char kIllegalPrefix[] = "ERROR: Camera::createCamView -Illegal Values: ";
const char kDefaultsLine[] =
    "ERROR: Camera::createCamView - set to default values: viewAng: 75.0  aspectRat: 1.0\n";

class CameraGl : public testing::Test {
protected:
    static void SetUpTestSuite() { context_ = std::make_unique<qvtest::GlTestContext>(); }
    static void TearDownTestSuite() { context_.reset(); }
    void SetUp() override { ASSERT_TRUE(context_->ok()); }

    static glm::mat4 readMatrix(GLenum which) {
        glm::mat4 m;
        glGetFloatv(which, glm::value_ptr(m));
        return m;
    }
    static GLint matrixMode() {
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        return mode;
    }
    static void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tol) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(actual[c][r], expected[c][r], tol) << "column " << c << " row " << r;
    }

    qvtest::ScopedTempCwd cwd_;

private:
    static std::unique_ptr<qvtest::GlTestContext> context_;
};

std::unique_ptr<qvtest::GlTestContext> CameraGl::context_;

glm::vec3 toGlm(const Vector3& v) { return glm::vec3(v.x, v.y, v.z); }

void expectVec3Near(const Vector3& v, float x, float y, float z, float tol) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

} // namespace

TEST(Camera, ConstructedState) {
    const Camera camera;
    EXPECT_EQ(camera.spare0, 0u);
    EXPECT_EQ(camera.spare1, 0u);
    EXPECT_EQ(camera.spare2, 0u);
    EXPECT_EQ(camera.speedLow, 1.0f);
    EXPECT_EQ(camera.speedHigh, 1.0f);
    const Matrix4 identity;
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(camera.orientation.m[k], identity.m[k]);
        EXPECT_EQ(camera.viewRotation.m[k], identity.m[k]);
    }
    // The global instance lives in static storage: everything the constructor leaves is zero.
    EXPECT_EQ(viewCam.eye, Vector3(0, 0, 0));
    EXPECT_EQ(viewCam.farPlane, 0.0f);
}

TEST(Camera, SpeedAdjustmentsClamp) {
    const struct { bool high; float start, delta, expected; } cases[] = {
        {false, 1.0f, -5.0f, 1.0f}, {false, 1.0f, 20.0f, 10.0f}, {false, 1.0f, 2.5f, 3.5f},
        {false, 4.0f, NAN, 1.0f},   {true, 1.0f, 20.0f, 20.0f},  {true, 1.0f, 30.0f, 20.0f},
        {true, 5.0f, -4.5f, 1.0f},  {true, 5.0f, 10.0f, 15.0f},
    };
    for (const auto& c : cases) {
        Camera camera;
        if (c.high) {
            camera.speedHigh = c.start;
            camera.adjustSpeedHigh(c.delta);
            EXPECT_EQ(camera.speedHigh, c.expected) << c.start << " + " << c.delta;
        } else {
            camera.speedLow = c.start;
            camera.adjustSpeedLow(c.delta);
            EXPECT_EQ(camera.speedLow, c.expected) << c.start << " + " << c.delta;
        }
    }
}

TEST(Camera, SetAnglesKnownDirections) {
    Camera camera;
    camera.eye = Vector3(5, 6, 7);
    camera.setAngles(0, 0);
    EXPECT_EQ(camera.target, Vector3(5, 6, 8));
    EXPECT_EQ(camera.up, Vector3(0, 1, 0));
    EXPECT_EQ(camera.right, Vector3(1, 0, 0));
    const Matrix4 identity;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(camera.orientation.m[k], identity.m[k]) << k;

    camera.eye = Vector3(0, 0, 0);
    camera.setAngles(90, 0);
    expectVec3Near(camera.target, 1, 0, 0, 1e-6f);
    expectVec3Near(camera.right, 0, 0, -1, 1e-6f);

    camera.setAngles(0, 89);
    expectVec3Near(camera.target, 0, -0.99985f, 0.01745f, 1e-5f);
    expectVec3Near(camera.up, 0, 0.01745f, 0.99985f, 1e-5f);
}

// right, up and the view direction form an orthonormal frame and are the orientation's columns.
TEST(Camera, SetAnglesGivesOrthonormalFrame) {
    std::mt19937 random(5);
    Camera camera;
    camera.eye = Vector3(-3, 2, 40);
    for (int n = 0; n < 300; ++n) {
        const int yaw = std::uniform_int_distribution<int>(-359, 359)(random);
        const int pitch = std::uniform_int_distribution<int>(-89, 89)(random);
        camera.setAngles(yaw, pitch);
        const glm::vec3 d = toGlm(vec3Sub(camera.target, camera.eye));
        const glm::vec3 up = toGlm(camera.up), right = toGlm(camera.right);
        SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(up), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::length(right), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::dot(d, up), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(d, right), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(up, right), 0.0f, 1e-6f);
        const float pitchRadians = pitch * 0.017453292f;
        EXPECT_NEAR(d.y, -std::sin(pitchRadians), 1e-5f); // positive pitch looks down
        const Matrix4& o = camera.orientation;
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(o.m[r * 4 + 0], (&camera.right.x)[r]);
            EXPECT_EQ(o.m[r * 4 + 1], (&camera.up.x)[r]);
            EXPECT_NEAR(o.m[r * 4 + 2], d[r], 1e-5f); // d went through eye + d - eye
            EXPECT_EQ(o.m[r * 4 + 3], 0.0f);
            EXPECT_EQ(o.m[12 + r], 0.0f);
        }
        EXPECT_EQ(o.m[15], 1.0f);
    }
}

TEST(Camera, MovementAlongViewAndSide) {
    Camera camera;
    camera.eye = Vector3(1, 2, 3);
    camera.setAngles(30, -20);
    const Vector3 dir = vec3Sub(camera.target, camera.eye);
    camera.moveForward(2.5f);
    expectVec3Near(camera.eye, 1 + 2.5f * dir.x, 2 + 2.5f * dir.y, 3 + 2.5f * dir.z, 1e-5f);
    EXPECT_NEAR(vec3Distance(camera.eye, Vector3(1, 2, 3)), 2.5, 1e-5);
    camera.moveForward(-2.5f);
    expectVec3Near(camera.eye, 1, 2, 3, 1e-5f);
    expectVec3Near(vec3Sub(camera.target, camera.eye), dir.x, dir.y, dir.z, 1e-5f);

    camera.eye = Vector3(0, 0, 0);
    camera.setAngles(0, 0);
    camera.strafe(1.0f);
    EXPECT_EQ(camera.eye, Vector3(1, 0, 0));
    EXPECT_EQ(camera.target, Vector3(1, 0, 1));

    // Without a view direction there is nothing to move along.
    camera.target = camera.eye;
    camera.moveForward(10.0f);
    EXPECT_EQ(camera.eye, Vector3(1, 0, 0));
}

TEST_F(CameraGl, ProjectionMatchesPerspective) {
    Camera camera;
    camera.createCamView(75.0f, 1.3333334f, 1.0f, 1000.0f);
    EXPECT_EQ(matrixMode(), GL_PROJECTION);
    expectMatrixNear(readMatrix(GL_PROJECTION_MATRIX),
                     glm::perspective(glm::radians(75.0f), 1.3333334f, 1.0f, 1000.0f), 1e-5f);
    EXPECT_EQ(camera.farPlane, 1000.0f);
    EXPECT_NEAR(camera.tanHalfFov, 0.76733f, 1e-5f);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "");
}

TEST_F(CameraGl, IllegalProjectionValuesFallBackToDefaults) {
    const struct { float viewAng, aspectRat; const char* printed; } cases[] = {
        {0.0f, 1.3333334f, "viewAng: 0.000000  aspectRat: 1.333333"},
        {60.0f, NAN, "viewAng: 60.000000  aspectRat: nan"},
        {60.0f, 5e-8f, "viewAng: 60.000000  aspectRat: 0.000000"},
        {-1.0f, 2.0f, "viewAng: -1.000000  aspectRat: 2.000000"},
    };
    for (const auto& c : cases) {
        qvtest::ScopedTempCwd fresh;
        Camera camera;
        camera.createCamView(c.viewAng, c.aspectRat, 2.0f, 500.0f);
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(qvtest::readFile("Error.txt"),
                  std::string(kIllegalPrefix) + c.printed + "\n" + kDefaultsLine);
        // Both values are replaced, even when only one was bad; the planes are kept.
        expectMatrixNear(readMatrix(GL_PROJECTION_MATRIX),
                         glm::perspective(glm::radians(75.0f), 1.0f, 2.0f, 500.0f), 1e-5f);
        EXPECT_EQ(camera.farPlane, 500.0f);
        EXPECT_NEAR(camera.tanHalfFov, 0.76733f, 1e-5f);
        EXPECT_EQ(matrixMode(), GL_PROJECTION);
    }
}

// Huge values print with dozens of digits; the line is cut, never written past its buffer.
TEST_F(CameraGl, OverlongIllegalValuesLineIsCut) {
    Camera camera;
    camera.createCamView(-FLT_MAX, -FLT_MAX, 1.0f, 100.0f);
    const std::string log = qvtest::readFile("Error.txt");
    const size_t end = log.find('\n');
    ASSERT_NE(end, std::string::npos);
    const std::string first = log.substr(0, end);
    EXPECT_EQ(first.size(), 127u);
    EXPECT_EQ(first.rfind(std::string(kIllegalPrefix) + "viewAng: -340282346638528859811704183484516925440.000000  aspectRat: -3", 0), 0u);
    EXPECT_EQ(log.substr(end + 1), kDefaultsLine);
}

TEST_F(CameraGl, UpdateViewLoadsLookAtAndKeepsRotation) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> position(-500.0f, 500.0f);
    Camera camera;
    for (int n = 0; n < 100; ++n) {
        camera.eye = Vector3(position(random), position(random), position(random));
        const int yaw = std::uniform_int_distribution<int>(-359, 359)(random);
        const int pitch = std::uniform_int_distribution<int>(-89, 89)(random);
        camera.setAngles(yaw, pitch);
        camera.moveForward(position(random));
        camera.updateView();
        SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);

        EXPECT_EQ(matrixMode(), GL_MODELVIEW);
        const glm::vec3 eye = toGlm(camera.eye), target = toGlm(camera.target), up = toGlm(camera.up);
        expectMatrixNear(readMatrix(GL_MODELVIEW_MATRIX), glm::lookAt(eye, target, up), 2e-3f);

        // The rotation-only copy holds OpenGL's floats as they came: no translation anywhere.
        const glm::mat4 rotation = glm::lookAt(glm::vec3(0), target - eye, up);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(camera.viewRotation.m[k], glm::value_ptr(rotation)[k], 1e-5f) << k;
        for (int k : {3, 7, 11, 12, 13, 14}) EXPECT_NEAR(camera.viewRotation.m[k], 0.0f, 1e-6f) << k;

        EXPECT_EQ(camera.lastEye, camera.eye);
        EXPECT_EQ(camera.lastViewDir, vec3Sub(camera.target, camera.eye));
    }
}
