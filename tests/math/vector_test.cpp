#include "Kestrun/Math/Vector3.h"
#include "Kestrun/Math/Vector4.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using mathtest::bits;
using mathtest::fromBits;

namespace {

void expectVec3(const Vector3& v, float x, float y, float z, float tol = 0.0f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void expectSameBits(const Vector3& v, const Vector3& expected) {
    EXPECT_EQ(bits(v.x), bits(expected.x));
    EXPECT_EQ(bits(v.y), bits(expected.y));
    EXPECT_EQ(bits(v.z), bits(expected.z));
}

} // namespace

TEST(Vector, IndexWrapsBySignedRemainder) {
    Vector3 v(10, 20, 30);
    const struct { int32_t index; float expected; } cases3[] = {
        {0, 10}, {1, 20}, {2, 30}, {3, 10}, {4, 20}, {-1, 30}, {-2, 30}, {-3, 10},
        {std::numeric_limits<int32_t>::min(), 30}, {std::numeric_limits<int32_t>::max(), 20},
    };
    for (const auto& c : cases3) EXPECT_EQ(v[c.index], c.expected) << "index " << c.index;
    v[-1] = 7;
    EXPECT_EQ(v.z, 7);

    const Vector4 q(10, 20, 30, 40);
    const struct { int32_t index; float expected; } cases4[] = {
        {0, 10}, {2, 30}, {3, 40}, {4, 10}, {5, 20}, {-1, 40}, {-2, 40}, {-3, 40}, {-4, 10},
    };
    for (const auto& c : cases4) EXPECT_EQ(q[c.index], c.expected) << "index " << c.index;
}

TEST(Vector, CopiesKeepBitPatterns) {
    const float payloadNaN = fromBits(0x7FC12345u);
    Vector3 a(-0.0f, payloadNaN, 1.0f);
    Vector3 b(5, 5, 5);
    b = a;
    expectSameBits(b, a);
    Vector3& alias = a;
    a = alias;
    expectSameBits(a, Vector3(-0.0f, payloadNaN, 1.0f));

    Vector4 c(-0.0f, payloadNaN, 1.0f, payloadNaN);
    const Vector4 d = c;
    EXPECT_EQ(bits(d.x), bits(-0.0f));
    EXPECT_EQ(bits(d.w), 0x7FC12345u);
}

TEST(Vector, ComparisonIsExact) {
    const float three = 3.0f;
    const float nextAfterThree = std::nextafter(three, 4.0f);
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3));
    EXPECT_TRUE(Vector3(0, 0, 0) == Vector3(-0.0f, 0, 0));
    EXPECT_FALSE(Vector3(1, 2, three) == Vector3(1, 2, nextAfterThree));
    EXPECT_TRUE(Vector3(1, 2, three) != Vector3(1, 2, nextAfterThree));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1, 2, 3, nextAfterThree));
}

// The in-place division multiplies by a bit-level reciprocal estimate; the free form divides.
TEST(Vector, InPlaceDivisionUsesReciprocalEstimate) {
    const struct { Vector3 v; float s; Vector3 expected; } cases[] = {
        {{2, 4, 6}, 2.0f, {1, 2, 3}},
        {{3, 3, 3}, 3.0f, {0.984375f, 0.984375f, 0.984375f}},
        {{1, 1, 1}, 1.5f, {0.65625f, 0.65625f, 0.65625f}},
        {{1, 1, 1}, -2.0f, {-0.5f, -0.5f, -0.5f}},
        {{1, 1, 1}, 10.0f, {0.09912109375f, 0.09912109375f, 0.09912109375f}},
        {{8, -8, 0.5f}, 0.25f, {32, -32, 2}},
    };
    for (const auto& c : cases) {
        Vector3 v = c.v;
        v /= c.s;
        expectSameBits(v, c.expected);
        Vector4 w(c.v.x, c.v.y, c.v.z, c.v.x);
        w /= c.s;
        EXPECT_EQ(w.w, c.expected.x) << "divisor " << c.s;
    }
    expectSameBits(vec3Div(Vector3(3, 3, 3), 3.0f), Vector3(1, 1, 1));
    const Vector4 d = vec4Div(Vector4(3, 6, 9, 12), 3.0f);
    EXPECT_EQ(d.x, 1.0f);
    EXPECT_EQ(d.w, 4.0f);
}

TEST(Vector, ComponentWiseDivisionIsTrue) {
    Vector3 v(3, 9, 1);
    v /= Vector3(3, 3, 0);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 3.0f);
    EXPECT_TRUE(std::isinf(v.z));
}

TEST(Vector, NormalisationForms) {
    Vector3 v(3, 0, 4);
    vec3Normalize(v);
    expectVec3(v, 0.6f, 0.0f, 0.8f, 1e-7f);
    Vector3 zero(0, 0, 0);
    zero.normalize();
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));

    Vector4 exact(0, 3, 0, 4);
    exact.normalize();
    EXPECT_NEAR(exact.y, 0.6f, 1e-7f);
    EXPECT_NEAR(exact.w, 0.8f, 1e-7f);

    // The fast form is short of unit length by at most 0.18 %, never over it.
    Vector4 fast(3, 0, 4, 0);
    vec4Normalize(fast);
    EXPECT_LE(fast.x, 0.6f);
    EXPECT_GE(fast.x, 0.6f * (1 - 0.0018f));
    EXPECT_LE(fast.z, 0.8f);
    EXPECT_GE(fast.z, 0.8f * (1 - 0.0018f));
    EXPECT_EQ(fast.w, 0.0f);
    Vector4 fastZero(0, 0, 0, 0);
    vec4Normalize(fastZero);
    EXPECT_TRUE(fastZero == Vector4(0, 0, 0, 0));
}

TEST(Vector, CrossProductInPlace) {
    const struct { Vector3 a, b, expected; } cases[] = {
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{2, 2, 2}, {2, 2, 2}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 v = c.a;
        v.cross(c.b);
        expectVec3(v, c.expected.x, c.expected.y, c.expected.z);
    }
    // Every product uses the components from before the operation, also when crossing with itself.
    Vector3 self(1, 2, 3);
    self.cross(self);
    expectVec3(self, 0, 0, 0);

    Vector4 w(1, 2, 3, 7);
    w.cross(Vector4(4, 5, 6, 9));
    EXPECT_TRUE(w == Vector4(-3, 6, -3, 7));
}

TEST(Vector, MinMaxTakeSecondOnTies) {
    const Vector3 a(1, 5, 0.0f);
    const Vector3 b(2, 5, -0.0f);
    Vector3 out;
    vec3Max(a, b, out);
    expectSameBits(out, Vector3(2, 5, -0.0f));
    vec3Min(a, b, out);
    expectSameBits(out, Vector3(1, 5, -0.0f));
    // The output may be an operand.
    Vector3 inPlace = a;
    vec3Max(inPlace, b, inPlace);
    expectSameBits(inPlace, Vector3(2, 5, -0.0f));

    Vector4 out4;
    vec4Min(Vector4(1, 2, 0.0f, 9), Vector4(3, 1, -0.0f, 8), out4);
    EXPECT_EQ(bits(out4.z), bits(-0.0f));
    EXPECT_TRUE(out4 == Vector4(1, 1, 0, 8));
    vec4Max(Vector4(1, 2, 0.0f, 9), Vector4(3, 1, -0.0f, 8), out4);
    EXPECT_TRUE(out4 == Vector4(3, 2, 0, 9));
}

TEST(Vector, ArithmeticAndDistances) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(4, 6, 3);
    expectVec3(vec3Sub(a, b), -3, -4, 0);
    expectVec3(vec3Add(a, b), 5, 8, 6);
    expectVec3(vec3Scale(a, 2.0f), 2, 4, 6);
    expectVec3(vec3Scale(2.0f, a), 2, 4, 6);
    EXPECT_EQ(vec3DistanceSquared(a, b), 25.0);
    EXPECT_EQ(vec3Distance(a, b), 5.0);
    // The differences are held in double precision, so they do not overflow a float.
    const float big = 3e38f;
    EXPECT_NEAR(vec3Distance(Vector3(big, 0, 0), Vector3(-big, 0, 0)), 6e38, 1e32);

    Vector3 c = a;
    c += b;
    expectVec3(c, 5, 8, 6);
    c -= a;
    expectVec3(c, 4, 6, 3);
    c *= Vector3(2, 0.5f, -1);
    expectVec3(c, 8, 3, -3);
    c *= 0.5f;
    expectVec3(c, 4, 1.5f, -1.5f);
    expectSameBits(Vector3(0, 1, -2).negate(), Vector3(-0.0f, -1, 2));

    EXPECT_TRUE(vec4Add(Vector4(1, 2, 3, 4), Vector4(4, 3, 2, 1)) == Vector4(5, 5, 5, 5));
    EXPECT_TRUE(vec4Sub(Vector4(1, 2, 3, 4), Vector4(4, 3, 2, 1)) == Vector4(-3, -1, 1, 3));
    EXPECT_TRUE(vec4Scale(Vector4(1, 2, 3, 4), 2.0f) == Vector4(2, 4, 6, 8));
    EXPECT_TRUE(vec4Scale(2.0f, Vector4(1, 2, 3, 4)) == Vector4(2, 4, 6, 8));
    EXPECT_EQ(vec4Distance(Vector4(1, 1, 1, 1), Vector4(2, 2, 2, 2)), 2.0);
    Vector4 d(1, 2, 3, 4);
    d += Vector4(1, 1, 1, 1);
    d -= Vector4(0, 0, 0, 2);
    d *= Vector4(1, 2, 1, 2);
    d *= 2.0f;
    EXPECT_TRUE(d == Vector4(4, 12, 8, 12));
    d /= Vector4(4, 4, 4, 4);
    EXPECT_TRUE(d.negate() == Vector4(-1, -3, -2, -3));
}

TEST(Vector, MakeBasisKnownDirections) {
    const struct { Vector3 d, b1, b2; } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0.8f, 0.6f, 0}, {0, 0, -1}, {-0.6f, 0.8f, 0}},
        {{0.6f, 0.8f, 0}, {0.8f, -0.6f, 0}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        Vector3 d = c.d;
        Vector3 b1, b2;
        vec3MakeBasis(d, b1, b2);
        SCOPED_TRACE(testing::Message() << "d = " << c.d.x << ", " << c.d.y << ", " << c.d.z);
        expectVec3(b1, c.b1.x, c.b1.y, c.b1.z, 1e-6f);
        expectVec3(b2, c.b2.x, c.b2.y, c.b2.z, 1e-6f);
    }
    Vector3 d(0, 0, 5);
    Vector3 b1, b2;
    vec3MakeBasis(d, b1, b2);
    expectVec3(d, 0, 0, 1);
}

// The debug arrow head relies on an orthonormal, right-handed basis for any direction.
TEST(Vector, MakeBasisIsOrthonormalForRandomDirections) {
    mathtest::Random random(20261215);
    for (int n = 0; n < 300; ++n) {
        const Vector3 original(random.uniform(-50, 50), random.uniform(-50, 50), random.uniform(-50, 50));
        Vector3 d = original;
        Vector3 b1, b2;
        vec3MakeBasis(d, b1, b2);
        const glm::vec3 gd(d.x, d.y, d.z), g1(b1.x, b1.y, b1.z), g2(b2.x, b2.y, b2.z);
        EXPECT_NEAR(glm::length(gd), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::length(g1), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::length(g2), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::dot(g1, gd), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(g2, gd), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(g1, g2), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(glm::cross(g1, g2), gd), 1.0f, 1e-5f);
        const glm::vec3 go = glm::normalize(glm::vec3(original.x, original.y, original.z));
        EXPECT_NEAR(glm::dot(go, gd), 1.0f, 1e-6f);
    }
}

TEST(Vector, ConstantsHoldTheirValues) {
    expectSameBits(vec3Zero, Vector3(0, 0, 0));
    expectSameBits(vec3AxisX, Vector3(1, 0, 0));
    expectSameBits(vec3AxisY, Vector3(0, 1, 0));
    expectSameBits(vec3AxisZ, Vector3(0, 0, 1));
    EXPECT_TRUE(vec4Zero == Vector4(0, 0, 0, 0));
    EXPECT_TRUE(vec4AxisX == Vector4(1, 0, 0, 0));
    EXPECT_TRUE(vec4AxisY == Vector4(0, 1, 0, 0));
    EXPECT_TRUE(vec4AxisZ == Vector4(0, 0, 1, 0));
}
