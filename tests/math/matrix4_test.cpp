#include "Kestrun/Math/FastMath.h"
#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/SkinKernel.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

using mathtest::maxDifference;
using mathtest::toGlm;

namespace {

Matrix4 fromRows(std::initializer_list<float> values) {
    Matrix4 m;
    int k = 0;
    for (float v : values) m.m[k++] = v;
    return m;
}

void expectSame(const Matrix4& a, const Matrix4& b) {
    for (int k = 0; k < 16; ++k) EXPECT_EQ(mathtest::bits(a.m[k]), mathtest::bits(b.m[k])) << "element " << k;
}

// Affine matrices keep inverses well conditioned; random fill of rows 0-2.
Matrix4 randomInvertible(mathtest::Random& random) {
    Matrix4 m = random.matrix(-1.0f, 1.0f);
    for (int d = 0; d < 4; ++d) m.m[d * 5] += 3.0f;
    return m;
}

} // namespace

TEST(Matrix4, ConstructsIdentity) {
    const Matrix4 identity;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(identity.m[k], k % 5 == 0 ? 1.0f : 0.0f) << k;
    const Matrix4 array[3];
    EXPECT_EQ(array[2].m[15], 1.0f);
    mathtest::Random random(1);
    const Matrix4 m = random.matrix();
    expectSame(mat4Multiply(identity, m), m);
    expectSame(mat4Multiply(m, identity), m);
}

TEST(Matrix4, RowAndElementNumbersAreMasked) {
    Matrix4 m;
    for (int k = 0; k < 16; ++k) m.m[k] = static_cast<float>(k);
    const struct { int32_t index; int element; } elements[] = {{0, 0}, {15, 15}, {16, 0}, {17, 1}, {-1, 15}, {-16, 0}};
    for (const auto& c : elements) {
        EXPECT_EQ(&m.element(c.index), &m.m[c.element]) << c.index;
        EXPECT_EQ(static_cast<const Matrix4&>(m).element(c.index), c.element) << c.index;
    }
    const struct { int32_t index; int row; } rows[] = {{0, 0}, {3, 3}, {4, 0}, {5, 1}, {-1, 3}, {-4, 0}};
    for (const auto& c : rows) EXPECT_EQ(m.row(c.index), &m.m[c.row * 4]) << c.index;
}

TEST(Matrix4, SwapRowsIgnoresBadRows) {
    Matrix4 m;
    for (int k = 0; k < 16; ++k) m.m[k] = static_cast<float>(k);
    const Matrix4 original = m;
    for (auto [a, b] : {std::pair{2, 2}, {-1, 0}, {0, 4}, {4, 4}, {1, -3}}) {
        m.swapRows(a, b);
        expectSame(m, original);
    }
    m.swapRows(0, 3);
    expectSame(m, fromRows({12, 13, 14, 15, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3}));
}

TEST(Matrix4, ProductMatchesReferenceOnRandomInputs) {
    mathtest::Random random(42);
    for (int n = 0; n < 300; ++n) {
        const Matrix4 a = random.matrix(), b = random.matrix();
        const Matrix4 product = mat4Multiply(a, b);
        EXPECT_LT(maxDifference(product, toGlm(a) * toGlm(b)), 1e-5f);
        // Every form of the product gives the same bits.
        Matrix4 into;
        mat4MultiplyInto(a, b, into);
        expectSame(into, product);
        Matrix4 inPlace = a;
        inPlace *= b;
        expectSame(inPlace, product);
        Matrix4 post = a;
        post.postMultiply(b);
        expectSame(post, product);
    }
}

// The product and the skinning kernel work four lanes at a time; each element must still come
// out of the element-wise sums in their order, bit for bit, zeros' signs and infinities included.
TEST(Matrix4, VectorFormsGiveTheElementWiseBits) {
    mathtest::Random random(11);
    const float specials[] = {0.0f, -0.0f, 1e-38f, -3e38f, std::numeric_limits<float>::infinity()};
    for (int n = 0; n < 300; ++n) {
        Matrix4 a = random.matrix(), b = random.matrix();
        if (n % 10 == 0) a.m[n % 16] = specials[(n / 10) % 5];
        if (n % 10 == 5) b.m[n % 16] = specials[(n / 10) % 5];
        Matrix4 expected;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum = sum + a.m[i * 4 + k] * b.m[k * 4 + j];
                expected.m[i * 4 + j] = sum;
            }
        expectSame(mat4Multiply(a, b), expected);

        const float p[3] = {random.uniform(-50, 50), n % 7 == 0 ? -0.0f : random.uniform(-50, 50), random.uniform(-50, 50)};
        const float w = n % 9 == 0 ? 0.0f : random.uniform(-1, 1);
        const Vector3 point = vec3Scale(mat4TransformPoint(a, Vector3(p[0], p[1], p[2])), w);
        const Vector4 got = skinPosition(skinWeighted(skinMatrixOf(a), skinPointOf(p), w));
        EXPECT_EQ(mathtest::bits(got.x), mathtest::bits(point.x));
        EXPECT_EQ(mathtest::bits(got.y), mathtest::bits(point.y));
        EXPECT_EQ(mathtest::bits(got.z), mathtest::bits(point.z));
        EXPECT_EQ(got.w, 1.0f);
    }
}

TEST(Matrix4, ProductMayOverwriteItsOperand) {
    mathtest::Random random(3);
    Matrix4 m = random.matrix();
    Matrix4 square;
    mat4MultiplyInto(m, m, square);
    m = mat4Multiply(m, m);
    expectSame(m, square);
    Matrix4 n = random.matrix();
    const Matrix4 expected = mat4Multiply(n, n);
    n *= n;
    expectSame(n, expected);
}

// Sums run k = 0..3 from 0 and round after each addition: 1e8 + 1 loses the 1, -1e8 cancels.
TEST(Matrix4, ProductAccumulatesInOrder) {
    Matrix4 a = fromRows({1e8f, 1, -1e8f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Matrix4 b = fromRows({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(mat4Multiply(a, b).m[0], 1.0f);

    const Matrix4 point = fromRows({1e8f, 1, -1e8f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(mat4TransformPoint(point, Vector3(1, 1, 1)).x, 1.0f);
    EXPECT_EQ(mat4TransformVector4(point, Vector4(1, 1, 1, 1)).x, 1.0f);
}

TEST(Matrix4, TransformsIgnoreOrUseRowThree) {
    const Matrix4 m = fromRows({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 1, 1, 1, 9});
    EXPECT_EQ(mat4TransformPoint(m, Vector3(1, 2, 3)), Vector3(6, 8, 10));
    EXPECT_EQ(mat4TransformVector4(m, Vector4(1, 2, 3, 1)), Vector4(6, 8, 10, 15));

    mathtest::Random random(8);
    for (int n = 0; n < 300; ++n) {
        const Matrix4 r = random.matrix();
        const Vector4 v(random.uniform(-9, 9), random.uniform(-9, 9), random.uniform(-9, 9), random.uniform(-9, 9));
        const glm::vec4 g = toGlm(r) * glm::vec4(v.x, v.y, v.z, v.w);
        const Vector4 t = mat4TransformVector4(r, v);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(t[i], g[i], 1e-4f);
        const glm::vec4 gp = toGlm(r) * glm::vec4(v.x, v.y, v.z, 1.0f);
        const Vector3 p = mat4TransformPoint(r, Vector3(v.x, v.y, v.z));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], gp[i], 1e-4f);
    }
}

TEST(Matrix4, Transpose) {
    mathtest::Random random(4);
    for (int n = 0; n < 50; ++n) {
        const Matrix4 original = random.matrix();
        Matrix4 m = original;
        m.transpose();
        EXPECT_EQ(maxDifference(m, glm::transpose(toGlm(original))), 0.0f);
        mat4Transpose(m);
        expectSame(m, original);
    }
}

TEST(Matrix4, InvertMatchesReference) {
    Matrix4 translation = fromRows({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1});
    translation.invert();
    expectSame(translation, fromRows({1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3, 0, 0, 0, 1}));

    mathtest::Random random(5);
    for (int n = 0; n < 300; ++n) {
        const Matrix4 original = randomInvertible(random);
        Matrix4 inverse = original;
        inverse.invert();
        EXPECT_LT(maxDifference(inverse, glm::inverse(toGlm(original))), 1e-5f);
        EXPECT_LT(maxDifference(mat4Multiply(original, inverse), glm::mat4(1.0f)), 1e-5f);
    }
}

TEST(Matrix4, InvertOfSingularMatrixIsNotFinite) {
    Matrix4 singular = fromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1});
    singular.invert();
    bool allFinite = true;
    for (float e : singular.m) allFinite = allFinite && std::isfinite(e);
    EXPECT_FALSE(allFinite);
}

TEST(Matrix4, ElementWiseArithmetic) {
    mathtest::Random random(6);
    const Matrix4 a = random.matrix(), b = random.matrix();
    const Matrix4 sum = mat4Add(a, b), difference = mat4Sub(a, b);
    const Matrix4 scaled = mat4Scale(a, 2.0f), scaledFirst = mat4Scale(2.0f, a);
    const Matrix4 halved = mat4Divide(a, 2.0f);
    Matrix4 inPlace = a;
    inPlace *= 3.0f;
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(sum.m[k], a.m[k] + b.m[k]);
        EXPECT_EQ(difference.m[k], a.m[k] - b.m[k]);
        EXPECT_EQ(scaled.m[k], a.m[k] * 2.0f);
        EXPECT_EQ(scaledFirst.m[k], a.m[k] * 2.0f);
        EXPECT_EQ(halved.m[k], a.m[k] * 0.5f);
        EXPECT_EQ(inPlace.m[k], a.m[k] * 3.0f);
    }
    // One reciprocal, then products: 3 * (1/3) need not be 1 exactly.
    EXPECT_EQ(mat4Divide(fromRows({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 3.0f).m[0], 3.0f * (1.0f / 3.0f));
    EXPECT_TRUE(std::isinf(mat4Divide(a, 0.0f).m[5]) || std::isnan(mat4Divide(a, 0.0f).m[5]));
}

TEST(Matrix4, QuaternionToMatrixMatchesReference) {
    mathtest::Random random(21);
    for (int n = 0; n < 300; ++n) {
        const Quaternion a = random.unitQuaternion(), b = random.unitQuaternion();
        Matrix4 ma, mb, mNew, mab;
        quatToMatrix(a, ma);
        quatToMatrix(b, mb);
        quatToMatrixNew(a, mNew);
        EXPECT_LT(maxDifference(ma, glm::mat4_cast(toGlm(a))), 1e-6f);
        EXPECT_LT(maxDifference(mNew, glm::mat4_cast(toGlm(a))), 1e-6f);
        quatToMatrix(quatMultiply(a, b), mab);
        EXPECT_LT(maxDifference(mab, toGlm(ma) * toGlm(mb)), 1e-5f);
    }
    // Every element is written, whatever out held; a non-unit quaternion is no rotation.
    Matrix4 out = fromRows({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    quatToMatrix(Quaternion{2, 0, 0, 0}, out);
    expectSame(out, fromRows({1, 0, 0, 0, 0, -7, 0, 0, 0, 0, -7, 0, 0, 0, 0, 1}));
    out = fromRows({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    quatToMatrixNew(Quaternion{2, 0, 0, 0}, out);
    expectSame(out, fromRows({1, 0, 0, 0, 0, -7, 0, 0, 0, 0, -7, 0, 0, 0, 0, 1}));
}

TEST(Matrix4, MatrixToQuaternionKnownValues) {
    const Matrix4 zero = fromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Matrix4 halfTurnX;
    quatToMatrix(Quaternion{1, 0, 0, 0}, halfTurnX);
    // Diagonal (0, 0, -1): the trace fails, m[0] ties m[5], and the tie goes to the y branch.
    const Matrix4 tie = fromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});
    const struct { const char* name; Matrix4 m; Quaternion expected; } cases[] = {
        {"identity", Matrix4(), {0, 0, 0, 1.0016958f}},
        {"zero", zero, {0, 0, 0, 0.5008479f}},
        {"half turn about x", halfTurnX, {1.0016958f, 0, 0, 0}},
        {"tie", tie, {0, 0.25f / (0.5f * fastInvSqrt(2.0f)), 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q;
        mat4ToQuat(q, c.m);
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(q.x, c.expected.x);
        EXPECT_FLOAT_EQ(q.y, c.expected.y);
        EXPECT_FLOAT_EQ(q.z, c.expected.z);
        EXPECT_FLOAT_EQ(q.w, c.expected.w);
    }
}

namespace {

// q or -q within the error of the fast inverse square root (up to about 0.2 % per component).
void expectSameRotation(const Quaternion& back, const Quaternion& q) {
    const float dot = back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w;
    const float sign = dot < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i) {
        const float expected = sign * (&q.x)[i];
        EXPECT_NEAR((&back.x)[i], expected, 0.002f * std::fabs(expected) + 2e-6f) << "component " << i;
    }
}

} // namespace

TEST(Matrix4, MatrixToQuaternionRoundTrip) {
    mathtest::Random random(22);
    for (int n = 0; n < 300; ++n) {
        const Quaternion q = random.unitQuaternion();
        if (std::fabs(q.w) < 0.05f) continue; // half turns: see the diagonal cases below
        Matrix4 m;
        quatToMatrix(q, m);
        Quaternion back;
        mat4ToQuat(back, m);
        SCOPED_TRACE(testing::Message() << "n " << n);
        expectSameRotation(back, q);
    }
    // Half turns whose trace comes out exactly 0 take the branch of the largest diagonal element.
    const Quaternion halfTurns[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.6f, 0, 0.8f, 0}, {0, 0.8f, -0.6f, 0}};
    for (const Quaternion& q : halfTurns) {
        Matrix4 m;
        quatToMatrix(q, m);
        ASSERT_LE(((1.0f + m.m[0]) + m.m[5]) + m.m[10], 1e-8f);
        Quaternion back;
        mat4ToQuat(back, m);
        SCOPED_TRACE(testing::Message() << q.x << ", " << q.y << ", " << q.z);
        expectSameRotation(back, q);
    }
}

TEST(Matrix4, AxisAngleRotation) {
    Matrix4 m;
    axisAngleToMatrix(90.0f, Vector3(0, 0, 2), m);
    const float expected[16] = {6e-8f, -1, 0, 0, 1, 6e-8f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(m.m[k], expected[k], 1e-7f) << k;
    const Vector3 p = mat4TransformPoint(m, Vector3(1, 0, 0));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);

    mathtest::Random random(23);
    for (int n = 0; n < 300; ++n) {
        const float degrees = random.uniform(-720, 720);
        const Vector3 axis(random.uniform(-3, 3), random.uniform(-3, 3), random.uniform(-3, 3));
        Matrix4 rotation, alsoRotation;
        Quaternion q;
        axisAngleToMatrix(degrees, axis, rotation);
        axisAngleToMatrixQuat(degrees, axis, alsoRotation, q);
        expectSame(rotation, alsoRotation);
        const glm::mat4 reference = glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(axis.x, axis.y, axis.z));
        EXPECT_LT(maxDifference(rotation, reference), 2e-5f);
        Matrix4 fromQuat;
        quatToMatrix(q, fromQuat);
        expectSame(fromQuat, rotation);
    }
}
