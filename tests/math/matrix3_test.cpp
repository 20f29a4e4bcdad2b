#include "Kestrun/Math/Matrix3.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace {

Matrix3 counting() {
    Matrix3 m;
    for (int k = 0; k < 9; ++k) m.m[k] = static_cast<float>(k + 1);
    return m;
}

void expectElements(const Matrix3& m, std::initializer_list<float> expected) {
    int k = 0;
    for (float e : expected) {
        EXPECT_EQ(m.m[k], e) << "element " << k;
        ++k;
    }
}

glm::mat3 toGlm(const Matrix3& m) {
    glm::mat3 g;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g[c][r] = m.m[r * 3 + c];
    return g;
}

Matrix3 randomMatrix(mathtest::Random& random) {
    Matrix3 m;
    for (float& e : m.m) e = random.uniform(-4, 4);
    return m;
}

} // namespace

TEST(Matrix3, ConstructsIdentity) { expectElements(Matrix3(), {1, 0, 0, 0, 1, 0, 0, 0, 1}); }

TEST(Matrix3, RowAndElementNumbersStayInside) {
    Matrix3 m = counting();
    const struct { int32_t index; int row; } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 0}, {-1, 0}, {6, 2}};
    for (const auto& c : rows) EXPECT_EQ(m.row(c.index), &m.m[c.row * 3]) << c.index;
    const struct { int32_t index; int element; } elements[] = {{0, 0}, {8, 8}, {9, 8}, {12, 8}, {15, 8}, {16, 0}, {-1, 8}, {17, 1}};
    for (const auto& c : elements) {
        EXPECT_EQ(&m.element(c.index), &m.m[c.element]) << c.index;
        EXPECT_EQ(static_cast<const Matrix3&>(m).element(c.index), c.element + 1.0f) << c.index;
    }
}

TEST(Matrix3, SwapsRowsAndCorners) {
    Matrix3 m = counting();
    for (auto [a, b] : {std::pair{0, 3}, {1, 1}, {-1, 2}}) {
        m.swapRows(a, b);
        expectElements(m, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    m.swapRows(0, 2);
    expectElements(m, {7, 8, 9, 4, 5, 6, 1, 2, 3});
    m = counting();
    m.swapCorners();
    expectElements(m, {1, 2, 7, 4, 5, 6, 3, 8, 9});
}

TEST(Matrix3, ElementWiseArithmetic) {
    const Matrix3 m = counting();
    expectElements(mat3Divide(m, 2.0f), {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f});
    expectElements(mat3Scale(m, 2.0f), {2, 4, 6, 8, 10, 12, 14, 16, 18});
    expectElements(mat3Scale(2.0f, m), {2, 4, 6, 8, 10, 12, 14, 16, 18});
    Matrix3 scaled = m;
    scaled *= -1.0f;
    expectElements(scaled, {-1, -2, -3, -4, -5, -6, -7, -8, -9});
    expectElements(mat3Add(m, Matrix3()), {2, 2, 3, 4, 6, 6, 7, 8, 10});
    expectElements(mat3Sub(m, Matrix3()), {0, 2, 3, 4, 4, 6, 7, 8, 8});
}

TEST(Matrix3, AssignmentsWithMatrix4KeepTheRest) {
    Matrix4 big;
    for (int k = 0; k < 16; ++k) big.m[k] = 100.0f + k;
    big = counting();
    const float expected[16] = {1, 2, 3, 103, 4, 5, 6, 107, 7, 8, 9, 111, 112, 113, 114, 115};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(big.m[k], expected[k]) << k;
    Matrix3 back;
    back = big;
    expectElements(back, {1, 2, 3, 4, 5, 6, 7, 8, 9});
}

TEST(Matrix3, ProductsMatchReference) {
    const Matrix3 a = counting();
    Matrix3 b;
    b.m[1] = 2.0f;
    EXPECT_NE(mat3Multiply(a, b).m[1], mat3Multiply(b, a).m[1]);

    mathtest::Random random(31);
    for (int n = 0; n < 300; ++n) {
        const Matrix3 x = randomMatrix(random), y = randomMatrix(random);
        const Matrix3 product = mat3Multiply(x, y);
        const glm::mat3 reference = toGlm(x) * toGlm(y);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(product.m[r * 3 + c], reference[c][r], 1e-5f);
        Matrix3 inPlace = x;
        inPlace *= y;
        for (int k = 0; k < 9; ++k) EXPECT_EQ(inPlace.m[k], product.m[k]);
        inPlace = x;
        inPlace *= inPlace;
        const Matrix3 square = mat3Multiply(x, x);
        for (int k = 0; k < 9; ++k) EXPECT_EQ(inPlace.m[k], square.m[k]);

        const Vector3 v(random.uniform(-5, 5), random.uniform(-5, 5), random.uniform(-5, 5));
        const Vector3 t = mat3TransformVector(x, v);
        const glm::vec3 g = toGlm(x) * glm::vec3(v.x, v.y, v.z);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], g[i], 1e-5f);
    }
}
