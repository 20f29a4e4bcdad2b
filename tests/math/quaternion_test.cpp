#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Quaternion.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using mathtest::bits;
using mathtest::toGlm;

namespace {

constexpr float kFastUnit = 0.99830717f; // fastInvSqrt(1)

void expectQuat(const Quaternion& q, float x, float y, float z, float w, float tol = 0.0f) {
    if (tol == 0.0f) {
        EXPECT_FLOAT_EQ(q.x, x);
        EXPECT_FLOAT_EQ(q.y, y);
        EXPECT_FLOAT_EQ(q.z, z);
        EXPECT_FLOAT_EQ(q.w, w);
    } else {
        EXPECT_NEAR(q.x, x, tol);
        EXPECT_NEAR(q.y, y, tol);
        EXPECT_NEAR(q.z, z, tol);
        EXPECT_NEAR(q.w, w, tol);
    }
}

void expectSameBits(const Quaternion& a, const Quaternion& b) {
    EXPECT_EQ(bits(a.x), bits(b.x));
    EXPECT_EQ(bits(a.y), bits(b.y));
    EXPECT_EQ(bits(a.z), bits(b.z));
    EXPECT_EQ(bits(a.w), bits(b.w));
}

const float kHalfSqrt2 = 0.70710678f;
const Quaternion kQuarterTurnZ{0, 0, kHalfSqrt2, kHalfSqrt2};

} // namespace

TEST(Quaternion, IdentityConstant) { expectSameBits(quatIdentity, Quaternion{0, 0, 0, 1}); }

TEST(Quaternion, ComputeWCompletesAndNormalises) {
    const struct { Quaternion in, expected; } cases[] = {
        {{0.375f, 0, 0, 7}, {0.3743652f, 0, 0, -0.9254555f}},
        // Radicand -0.07: w becomes 0 before the normalisation.
        {{0.9f, 0.5f, 0.1f, 7}, {0.8696122f, 0.4831179f, 0.0966236f, 0}},
        {{1, 0, 0, 7}, {0.9983072f, 0, 0, -0.0f}},
        {{0, 0, 0, 7}, {0, 0, 0, -kFastUnit}},
    };
    for (const auto& c : cases) {
        Quaternion q = c.in;
        q.computeW();
        SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
        expectQuat(q, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
        EXPECT_EQ(std::signbit(q.w), std::signbit(c.expected.w)); // the negative root, and -0 from sqrt(0)
    }
    Quaternion nanRadicand{NAN, 0, 0, 7};
    nanRadicand.computeW();
    EXPECT_TRUE(std::isnan(nanRadicand.x));
}

TEST(Quaternion, NormalizeUsesFastInverseSquareRoot) {
    Quaternion unit{0, 0, 0, 1};
    quatNormalize(unit);
    expectSameBits(unit, Quaternion{0, 0, 0, kFastUnit});
    Quaternion zero{0, 0, 0, 0};
    quatNormalize(zero);
    expectSameBits(zero, Quaternion{0, 0, 0, 0});
    Quaternion scaled{0, 4, 0, 0};
    quatNormalize(scaled);
    EXPECT_FLOAT_EQ(scaled.y, kFastUnit);
}

TEST(Quaternion, ProductKnownValues) {
    const Quaternion i{1, 0, 0, 0}, j{0, 1, 0, 0};
    expectSameBits(quatMultiply(i, j), Quaternion{0, 0, 1, 0});
    expectQuat(quatMultiply(j, i), 0, 0, -1, 0);
    const Quaternion q{0.1f, -0.2f, 0.3f, 0.9f};
    expectSameBits(quatMultiply(q, quatIdentity), q);
    expectSameBits(quatMultiply(quatIdentity, q), q);
}

TEST(Quaternion, ProductMatchesReference) {
    mathtest::Random random(51);
    for (int n = 0; n < 300; ++n) {
        const Quaternion a = random.unitQuaternion(), b = random.unitQuaternion();
        const Quaternion product = quatMultiply(a, b);
        const glm::quat reference = toGlm(a) * toGlm(b);
        expectQuat(product, reference.x, reference.y, reference.z, reference.w, 1e-6f);

        // The in-place forms read all inputs first, so the output may be an operand.
        Quaternion intoA = a, intoB = b;
        quatMultiplyInto(intoA, b, intoA);
        quatMultiplyInto(a, intoB, intoB);
        expectSameBits(intoA, product);
        expectSameBits(intoB, product);

        Quaternion square;
        quatSquare(a, square);
        const Quaternion self = quatMultiply(a, a);
        expectQuat(square, self.x, self.y, self.z, self.w, 1e-6f);
        Quaternion squareInPlace = a;
        quatSquare(squareInPlace, squareInPlace);
        expectSameBits(squareInPlace, square);
    }
}

TEST(Quaternion, InverseConjugatesOverSquaredLength) {
    Quaternion q{1, 2, 3, 4};
    quatInverse(q, q);
    expectQuat(q, -1.0f / 30, -2.0f / 30, -3.0f / 30, 4.0f / 30);

    Quaternion zero{0, 0, 0, 0}, out;
    quatInverse(zero, out);
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z) && std::isnan(out.w));

    mathtest::Random random(52);
    for (int n = 0; n < 300; ++n) {
        Quaternion a = random.unitQuaternion();
        const float length = random.uniform(0.5f, 3.0f);
        a = Quaternion{a.x * length, a.y * length, a.z * length, a.w * length};
        Quaternion inverse;
        quatInverse(a, inverse);
        const glm::quat reference = glm::inverse(toGlm(a));
        expectQuat(inverse, reference.x, reference.y, reference.z, reference.w, 1e-5f);
        expectQuat(quatMultiply(a, inverse), 0, 0, 0, 1, 1e-5f);
    }
}

TEST(Quaternion, RotateKnownValues) {
    const struct { const char* name; Quaternion q; Vector3 expected; } cases[] = {
        {"identity", quatIdentity, {0.9966172f, 0, 0}},
        {"quarter turn about z", kQuarterTurnZ, {0, 0.9966171f, 0}},
        {"unnormalised identity", {0, 0, 0, 2}, {0.9966172f, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 r = c.q.rotate(Vector3(1, 0, 0));
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-6f);
    }
    const Quaternion before = kQuarterTurnZ;
    (void)before.rotate(Vector3(1, 2, 3));
    expectSameBits(before, kQuarterTurnZ);
}

// Rotation agrees with the reference and with the matrix of the same quaternion, shortened by
// the square of fastInvSqrt(1).
TEST(Quaternion, RotateMatchesReferenceAndMatrix) {
    mathtest::Random random(53);
    for (int n = 0; n < 300; ++n) {
        const Quaternion q = random.unitQuaternion();
        const Vector3 v(random.uniform(-10, 10), random.uniform(-10, 10), random.uniform(-10, 10));
        const Vector3 r = q.rotate(v);
        const glm::vec3 reference = (toGlm(q) * glm::vec3(v.x, v.y, v.z)) * (kFastUnit * kFastUnit);
        Matrix4 m;
        quatToMatrix(q, m);
        const Vector3 viaMatrix = vec3Scale(mat4TransformPoint(m, v), kFastUnit * kFastUnit);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r[i], reference[i], 2e-5f);
            EXPECT_NEAR(r[i], viaMatrix[i], 2e-5f);
        }
    }
}

TEST(Quaternion, ToEulerKnownValues) {
    float x = 9, y = 9, z = 9;
    quatIdentity.toEuler(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f); // -0 compares equal
    EXPECT_EQ(z, 0.0f);
    const Quaternion quarterX{kHalfSqrt2, 0, 0, kHalfSqrt2};
    quarterX.toEuler(&x, &y, &z);
    EXPECT_NEAR(x, 1.5707964f, 1e-6f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
    EXPECT_NEAR(z, 0.0f, 1e-6f);
    // A non-unit quaternion pushes the arc sine argument out of range: clamped, not NaN.
    const Quaternion big{0, 2, 0, 2};
    big.toEuler(&x, &y, &z);
    EXPECT_FLOAT_EQ(y, 1.5707964f);
    const Quaternion nan{NAN, 0, 0, 1};
    nan.toEuler(&x, &y, &z);
    EXPECT_FLOAT_EQ(y, -1.5707964f);
}

// The three angles rebuild the rotation as Rz(Z) Ry(Y) Rx(X).
TEST(Quaternion, ToEulerRebuildsTheRotation) {
    mathtest::Random random(54);
    for (int n = 0; n < 300; ++n) {
        const Quaternion q = random.unitQuaternion();
        float x, y, z;
        q.toEuler(&x, &y, &z);
        EXPECT_GE(y, -1.5707964f);
        EXPECT_LE(y, 1.5707964f);
        const glm::mat4 rebuilt = glm::rotate(glm::mat4(1.0f), z, glm::vec3(0, 0, 1)) *
                                  glm::rotate(glm::mat4(1.0f), y, glm::vec3(0, 1, 0)) *
                                  glm::rotate(glm::mat4(1.0f), x, glm::vec3(1, 0, 0));
        Matrix4 m;
        quatToMatrix(q, m);
        EXPECT_LT(mathtest::maxDifference(m, rebuilt), 2e-3f) << "n " << n;
    }
}

TEST(Quaternion, SlerpKnownValues) {
    Quaternion out;
    quatSlerp(quatIdentity, kQuarterTurnZ, 0.5f, out);
    expectQuat(out, 0, 0, 0.3826834f, 0.9238795f, 1e-6f);
    quatSlerp(quatIdentity, kQuarterTurnZ, 0.0f, out);
    expectQuat(out, 0, 0, 0, 1, 1e-6f);
    quatSlerp(quatIdentity, kQuarterTurnZ, 1.0f, out);
    expectQuat(out, 0, 0, kHalfSqrt2, kHalfSqrt2, 1e-6f);
}

// Equal inputs have no arc, and a dot product outside [-1, 1] has no angle: both give a instead
// of dividing by sin(0) or carrying NaN.
TEST(Quaternion, SlerpWithoutAnArcGivesFirst) {
    const Quaternion a{0.1f, 0.2f, 0.3f, 0.9f};
    const Quaternion longer{0, 0, 0, 2};
    const struct { const char* name; Quaternion a, b; } cases[] = {
        {"identity to identity", quatIdentity, quatIdentity},
        {"dot above one", longer, longer},
        {"dot below minus one", longer, Quaternion{0, 0, 0, -2}},
        {"nan input", a, Quaternion{NAN, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        for (float t : {0.0f, 0.3f, 1.0f}) {
            Quaternion out{9, 9, 9, 9};
            quatSlerp(c.a, c.b, t, out);
            SCOPED_TRACE(testing::Message() << c.name << " t " << t);
            expectSameBits(out, c.a);
        }
    }
}

TEST(Quaternion, SlerpMatchesReferenceOnShortArcs) {
    mathtest::Random random(55);
    int compared = 0;
    while (compared < 300) {
        const Quaternion a = random.unitQuaternion(), b = random.unitQuaternion();
        const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        if (dot < 0.05f || dot > 0.95f) continue; // the reference takes the short arc and lerps near 1
        const float t = random.uniform(0, 1);
        Quaternion out;
        quatSlerp(a, b, t, out);
        const glm::quat reference = glm::slerp(toGlm(a), toGlm(b), t);
        expectQuat(out, reference.x, reference.y, reference.z, reference.w, 2e-5f);
        ++compared;
    }
}

TEST(Quaternion, AxisAngleConversions) {
    Quaternion q;
    axisAngleToQuat(180.0f, Vector3(1, 0, 0), q);
    expectQuat(q, 1, 0, 0, -4.37e-8f, 1e-9f);

    mathtest::Random random(56);
    for (int n = 0; n < 300; ++n) {
        const float degrees = random.uniform(-360, 360);
        const Vector3 axis(random.uniform(-3, 3), random.uniform(-3, 3), random.uniform(-3, 3));
        axisAngleToQuat(degrees, axis, q);
        const glm::quat reference = glm::angleAxis(glm::radians(degrees), glm::normalize(glm::vec3(axis.x, axis.y, axis.z)));
        expectQuat(q, reference.x, reference.y, reference.z, reference.w, 2e-6f);

        // quatToAxis recovers the unit axis, up to the sign that follows sin(angle / 2).
        Vector3 back;
        quatToAxis(q, back);
        if (std::fabs(std::sin(glm::radians(degrees) / 2)) > 0.01f) {
            const glm::vec3 unit = glm::normalize(glm::vec3(axis.x, axis.y, axis.z));
            const float sign = std::sin(glm::radians(degrees) / 2) < 0 ? -1.0f : 1.0f;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], sign * unit[i], 1e-4f);
        }
    }
}

TEST(Quaternion, ToAxisNearIdentityIsUndivided) {
    const struct { Quaternion q; Vector3 expected; } cases[] = {
        {{0.1f, 0.2f, 0.3f, 1.0f}, {0.1f, 0.2f, 0.3f}},   // sqrt(0) below the threshold
        {{0.1f, 0.2f, 0.3f, 1.5f}, {0.1f, 0.2f, 0.3f}},   // |w| > 1: NaN root
        {{0.6f, 0.0f, 0.0f, 0.8f}, {1.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        Vector3 out;
        quatToAxis(c.q, out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
    }
}
