#include "Kestrun/Geometry/Triangle.h"

#include <cmath>

#include "Kestrun/Geometry/VectorOps.h"

using geometry_detail::cross;
using geometry_detail::dot;

void triangleNormal(const Vector3* a, const Vector3* b, const Vector3* c, Vector3* normal) {
    *normal = cross(vec3Sub(*b, *a), vec3Sub(*c, *b));
    vec3Normalize(*normal);
}

float triangleArea(const Vector3* a, const Vector3* b, const Vector3* c) {
    Vector3 n = cross(vec3Sub(*a, *b), vec3Sub(*a, *c));
    return std::sqrt(dot(n, n)) / 2.0f;
}

float cosSquaredAngleTest(const Vector3* a, const Vector3* b, float k, const Vector3* c) {
    Vector3 d = vec3Sub(*b, *a);
    Vector3 e = vec3Sub(*c, *a);
    float de = dot(d, e);
    return de * de - k * dot(e, e);
}
