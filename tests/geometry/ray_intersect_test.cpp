// Rays against spheres (checked against GLM) and boxes (hand cases and the two box methods
// against each other).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include "Kestrun/Geometry/RayIntersect.h"

namespace {

Vector3 unit(float x, float y, float z) {
    float l = std::sqrt(x * x + y * y + z * z);
    return Vector3(x / l, y / l, z / l);
}

} // namespace

TEST(RaySphere, HandCases) {
    const Sphere s{{0, 0, 5}, 2};
    struct Case {
        const char* what;
        Ray ray;
        int hit;
        float t;
    } cases[] = {
        {"origin at the centre: the far hit", {{0, 0, 5}, {1, 0, 0}}, 1, 2.0f},
        {"outside, sphere ahead: the near hit", {{0, 0, 0}, {0, 0, 1}}, 1, 3.0f},
        {"outside, sphere behind: miss", {{0, 0, 0}, {0, 0, -1}}, 0, 0},
        {"tangent line: t = tca", {{2, 0, 0}, {0, 0, 1}}, 1, 5.0f},
        {"beside the sphere: miss", {{2.01f, 0, 0}, {0, 0, 1}}, 0, 0},
        {"on the surface pointing out: t = 0", {{0, 0, 3}, {0, 0, -1}}, 1, 0.0f},
        {"inside, off centre", {{0, 1, 5}, {0, 0, 1}}, 1, std::sqrt(3.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float t = -123.0f;
        EXPECT_EQ(raySphereIntersect(&c.ray, &s, &t), c.hit);
        if (c.hit) EXPECT_NEAR(t, c.t, 1e-6f);
        else EXPECT_EQ(t, -123.0f);
    }
}

TEST(RaySphere, AgreesWithGlmOnRandomRays) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    std::uniform_real_distribution<float> radius(0.5f, 6.0f);
    int hits = 0;
    for (int n = 0; n < 3000; ++n) {
        Sphere s{{coord(rng), coord(rng), coord(rng)}, radius(rng)};
        Ray ray{{coord(rng), coord(rng), coord(rng)}, unit(coord(rng), coord(rng), coord(rng))};
        glm::vec3 o(ray.origin.x, ray.origin.y, ray.origin.z);
        glm::vec3 d(ray.direction.x, ray.direction.y, ray.direction.z);
        glm::vec3 c(s.centre.x, s.centre.y, s.centre.z);
        float distanceToSurface = std::fabs(glm::length(c - o) - s.radius);
        if (distanceToSurface < 1e-2f) continue; // GLM's tolerance decides there
        float glmT = 0;
        bool glmHit = glm::intersectRaySphere(o, d, c, s.radius * s.radius, glmT);
        // Grazing lines are decided by rounding; skip those too.
        float l2 = glm::dot(c - o, c - o), tca = glm::dot(c - o, d);
        if (std::fabs(l2 - tca * tca - s.radius * s.radius) < 1e-2f) continue;
        float t = 0;
        SCOPED_TRACE(n);
        ASSERT_EQ(raySphereIntersect(&ray, &s, &t) == 1, glmHit);
        if (glmHit) {
            ++hits;
            EXPECT_NEAR(t, glmT, 1e-3f);
        }
    }
    EXPECT_GT(hits, 100);
}

TEST(RayBoxHitPoint, HandCases) {
    const AxisBox box{{-1, -1, -1}, {1, 1, 1}};
    struct Case {
        const char* what;
        Ray ray;
        bool hit;
        Vector3 point;
    } cases[] = {
        {"origin inside, zero direction", {{0.5f, 0.25f, 0}, {0, 0, 0}}, true, {0.5f, 0.25f, 0}},
        {"straight at the -x face", {{-5, 0.5f, 0}, {1, 0, 0}}, true, {-1, 0.5f, 0}},
        {"parallel, outside the y extent", {{-5, 2, 0}, {1, 0, 0}}, false, {}},
        {"pointing away", {{-5, 0, 0}, {-1, 0, 0}}, false, {}},
        {"equal plane parameters: x chosen", {{-3, -3, 0}, {1, 1, 0}}, true, {-1, -1, 0}},
        {"hit on the edge of the face", {{-3, 1, 0}, {1, 0, 0}}, true, {-1, 1, 0}},
        {"diagonal, enters through +z", {{0.2f, 0.2f, 5}, {0.1f, 0, -1}}, true, {0.6f, 0.2f, 1}},
        {"misses beside the face", {{-3, 0, 0}, {1, 1.5f, 0}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float p[3] = {-7, -7, -7};
        EXPECT_EQ(rayBoxHitPoint(&box, &c.ray, p), c.hit);
        if (c.hit) {
            EXPECT_NEAR(p[0], c.point.x, 1e-6f);
            EXPECT_NEAR(p[1], c.point.y, 1e-6f);
            EXPECT_NEAR(p[2], c.point.z, 1e-6f);
        } else {
            EXPECT_EQ(p[0], -7.0f);
        }
    }
}

TEST(RayBoxSlabs, HandCases) {
    const AxisBox box{{0, 0, 0}, {2, 4, 6}};
    struct Case {
        const char* what;
        Ray ray;
        int hit;
        float tNear, tFar;
    } cases[] = {
        {"zero direction inside: the whole interval", {{1, 1, 1}, {0, 0, 0}}, 1, -999999.0f, 999999.0f},
        {"inside: tNear < 0 <= tFar", {{1, 1, 1}, {1, 0, 0}}, 1, -1.0f, 1.0f},
        {"ahead along x", {{-2, 1, 1}, {1, 0, 0}}, 1, 2.0f, 4.0f},
        {"wholly behind", {{4, 1, 1}, {1, 0, 0}}, 0, 0, 0},
        {"parallel, on a slab face", {{-2, 4, 6}, {1, 0, 0}}, 1, 2.0f, 4.0f},
        {"parallel, outside a slab", {{-2, 4.5f, 1}, {1, 0, 0}}, 0, 0, 0},
        {"diagonal miss", {{-1, 5, 1}, {1, 1, 0}}, 0, 0, 0},
        {"long direction: t in its multiples", {{-2, 1, 1}, {4, 0, 0}}, 1, 0.5f, 1.0f},
        {"tiny direction: exit capped at 999999", {{1, 1, 1}, {1e-9f, 0, 0}}, 1, -999999.0f, 999999.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float tn = 55, tf = 66;
        EXPECT_EQ(rayBoxSlabs(&box, &c.ray, &tn, &tf), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(tn, c.tNear);
            EXPECT_FLOAT_EQ(tf, c.tFar);
        } else {
            EXPECT_EQ(tn, 55.0f);
            EXPECT_EQ(tf, 66.0f);
        }
    }
}

TEST(RayBoxSlabs, PointsAreTheEntryAndExitAndMatchTheHitPoint) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-6.0f, 6.0f);
    const AxisBox box{{-1, -2, -0.5f}, {2, 1, 3}};
    int hits = 0;
    for (int n = 0; n < 2000; ++n) {
        Ray ray{{coord(rng), coord(rng), coord(rng)}, {coord(rng), coord(rng), coord(rng)}};
        bool inside = ray.origin.x >= -1 && ray.origin.x <= 2 && ray.origin.y >= -2 && ray.origin.y <= 1 &&
                      ray.origin.z >= -0.5f && ray.origin.z <= 3;
        if (inside) continue;
        Vector3 nearP(9, 9, 9), farP(9, 9, 9);
        float hp[3];
        int slab = rayBoxSlabPoints(&box, &ray, &nearP, &farP);
        bool plane = rayBoxHitPoint(&box, &ray, hp);
        float tn, tf;
        if (slab && rayBoxSlabs(&box, &ray, &tn, &tf) && tf - tn < 1e-3f) continue; // grazing
        SCOPED_TRACE(n);
        ASSERT_EQ(slab == 1, plane);
        if (!slab) {
            EXPECT_EQ(nearP.x, 9.0f);
            continue;
        }
        ++hits;
        EXPECT_NEAR(nearP.x, hp[0], 1e-4f);
        EXPECT_NEAR(nearP.y, hp[1], 1e-4f);
        EXPECT_NEAR(nearP.z, hp[2], 1e-4f);
        EXPECT_NEAR(nearP.x, ray.origin.x + tn * ray.direction.x, 1e-4f);
        EXPECT_NEAR(farP.z, ray.origin.z + tf * ray.direction.z, 1e-4f);
    }
    EXPECT_GT(hits, 100);
}

TEST(RayClosestParam, FootOfThePerpendicular) {
    const Ray ray{{1, 1, 1}, {2, 0, 0}};
    const Vector3 ahead(5, 3, -2), behind(-3, 0, 0);
    EXPECT_FLOAT_EQ(rayClosestParam(&ahead, &ray), 2.0f);
    EXPECT_FLOAT_EQ(rayClosestParam(&behind, &ray), -2.0f);
}
