#include "Kestrun/Geometry/TriangleBoxOverlap.h"

#include <algorithm>
#include <cmath>

#include "Kestrun/Geometry/VectorOps.h"

using geometry_detail::cross;
using geometry_detail::dot;

namespace {

Vector3 fromArray(const float* v) { return Vector3(v[0], v[1], v[2]); }

// Projections of two vertices on a candidate axis against the box radius on it.
bool separatedOnAxis(float first, float second, float radius) {
    float lo = std::min(first, second);
    float hi = std::max(first, second);
    return lo > radius || hi < -radius;
}

// The three edge-cross-box-axis tests of one edge. Each projects the vertex off the edge and one
// end of it (the other end projects to the same value); pairs name those two vertices per axis.
bool edgeSeparates(const Vector3& e, const Vector3* p, const int pairs[3][2], const Vector3& h) {
    Vector3 f(std::fabs(e.x), std::fabs(e.y), std::fabs(e.z));
    auto onX = [&e](const Vector3& v) { return e.z * v.y - e.y * v.z; };
    auto onY = [&e](const Vector3& v) { return -e.z * v.x + e.x * v.z; };
    auto onZ = [&e](const Vector3& v) { return e.y * v.x - e.x * v.y; };
    if (separatedOnAxis(onX(p[pairs[0][0]]), onX(p[pairs[0][1]]), f.z * h.y + f.y * h.z)) return true;
    if (separatedOnAxis(onY(p[pairs[1][0]]), onY(p[pairs[1][1]]), f.z * h.x + f.x * h.z)) return true;
    if (separatedOnAxis(onZ(p[pairs[2][0]]), onZ(p[pairs[2][1]]), f.y * h.x + f.x * h.y)) return true;
    return false;
}

bool faceSeparates(float a, float b, float c, float half) {
    float lo = std::min({a, b, c});
    float hi = std::max({a, b, c});
    return lo > half || hi < -half;
}

} // namespace

int planeBoxOverlapCentred(const float normal[3], float d, const float halfSize[3]) {
    float vmin[3];
    float vmax[3];
    for (int q = 0; q < 3; ++q) {
        if (normal[q] > 0.0f) {
            vmin[q] = -halfSize[q];
            vmax[q] = halfSize[q];
        } else {
            vmin[q] = halfSize[q];
            vmax[q] = -halfSize[q];
        }
    }
    Vector3 n = fromArray(normal);
    if (dot(n, fromArray(vmin)) + d > 0.0f) return 0;
    if (dot(n, fromArray(vmax)) + d >= 0.0f) return 1;
    return 0;
}

int triangleBoxOverlapCentred(const float centre[3], const float halfSize[3], const float vertices[9]) {
    Vector3 c = fromArray(centre);
    Vector3 h = fromArray(halfSize);
    Vector3 p[3] = {vec3Sub(fromArray(vertices), c), vec3Sub(fromArray(vertices + 3), c),
                    vec3Sub(fromArray(vertices + 6), c)};
    Vector3 e0 = vec3Sub(p[1], p[0]);
    Vector3 e1 = vec3Sub(p[2], p[1]);
    Vector3 e2 = vec3Sub(p[0], p[2]);

    static const int kEdge0Pairs[3][2] = {{0, 2}, {0, 2}, {1, 2}};
    static const int kEdge1Pairs[3][2] = {{0, 2}, {0, 2}, {0, 1}};
    static const int kEdge2Pairs[3][2] = {{0, 1}, {0, 1}, {1, 2}};
    if (edgeSeparates(e0, p, kEdge0Pairs, h)) return 0;
    if (edgeSeparates(e1, p, kEdge1Pairs, h)) return 0;
    if (edgeSeparates(e2, p, kEdge2Pairs, h)) return 0;

    if (faceSeparates(p[0].x, p[1].x, p[2].x, h.x)) return 0;
    if (faceSeparates(p[0].y, p[1].y, p[2].y, h.y)) return 0;
    if (faceSeparates(p[0].z, p[1].z, p[2].z, h.z)) return 0;

    Vector3 n = cross(e0, e1);
    float nArray[3] = {n.x, n.y, n.z};
    return planeBoxOverlapCentred(nArray, -dot(n, p[0]), halfSize);
}

int triangleBoxOverlap(const float v0[3], const float v1[3], const float v2[3], const Vector3* boxMin,
                       const Vector3* boxMax) {
    float centre[3];
    float halfSize[3];
    for (int i = 0; i < 3; ++i) {
        centre[i] = ((*boxMax)[i] + (*boxMin)[i]) / 2.0f;
        halfSize[i] = (*boxMax)[i] - centre[i];
    }
    float vertices[9];
    for (int i = 0; i < 3; ++i) {
        vertices[i] = v0[i];
        vertices[3 + i] = v1[i];
        vertices[6 + i] = v2[i];
    }
    return triangleBoxOverlapCentred(centre, halfSize, vertices);
}
