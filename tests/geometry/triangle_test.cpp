// Triangle normal, area and the angle test against GLM and hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/normal.hpp>

#include "Kestrun/Geometry/Triangle.h"

namespace {

glm::vec3 toGlm(const Vector3& v) { return glm::vec3(v.x, v.y, v.z); }

struct TriangleCase {
    Vector3 a, b, c;
};

} // namespace

TEST(Triangle, NormalAndAreaAgreeWithGlm) {
    const TriangleCase cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
        {{1, 2, 3}, {-4, 0.5f, 2}, {3, -1, 7}},
        {{10, 10, 10}, {10, 12, 10}, {10, 10, 15}},
        {{-0.25f, 3, 1}, {2, 2, -6}, {0, -9, 0.5f}},
    };
    for (const TriangleCase& t : cases) {
        Vector3 n;
        triangleNormal(&t.a, &t.b, &t.c, &n);
        glm::vec3 expected = glm::triangleNormal(toGlm(t.a), toGlm(t.b), toGlm(t.c));
        EXPECT_NEAR(n.x, expected.x, 1e-6f);
        EXPECT_NEAR(n.y, expected.y, 1e-6f);
        EXPECT_NEAR(n.z, expected.z, 1e-6f);

        float area = 0.5f * glm::length(glm::cross(toGlm(t.b) - toGlm(t.a), toGlm(t.c) - toGlm(t.a)));
        EXPECT_NEAR(triangleArea(&t.a, &t.b, &t.c), area, 1e-5f * (1.0f + area));
    }
}

TEST(Triangle, DegenerateTriangleHasNoAreaAndANanNormal) {
    Vector3 a(0, 0, 0), b(1, 1, 1), c(3, 3, 3);
    EXPECT_EQ(triangleArea(&a, &b, &c), 0.0f);
    Vector3 n(5, 5, 5);
    triangleNormal(&a, &b, &c, &n);
    EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z));
}

TEST(Triangle, AngleTestIsPositiveInsideTheDoubleConeZeroOnItNegativeOutside) {
    const Vector3 a(1, 1, 1);
    const Vector3 b(2, 1, 1); // unit direction +x from a
    const float cos2At45 = 0.5f;
    struct AngleCase {
        Vector3 c;
        float expected;
    } cases[] = {
        {{3, 1, 1}, 4.0f - 0.5f * 4.0f},   // on the axis
        {{-1, 1, 1}, 4.0f - 0.5f * 4.0f},  // behind a: the square drops the sign
        {{2, 2, 1}, 1.0f - 0.5f * 2.0f},   // exactly 45 degrees
        {{2, 3, 1}, 1.0f - 0.5f * 5.0f},   // wider than 45 degrees
        {{1, 1, 1}, 0.0f},                 // c = a
    };
    for (const AngleCase& t : cases) EXPECT_FLOAT_EQ(cosSquaredAngleTest(&a, &b, cos2At45, &t.c), t.expected);
}
