#include "Kestrun/Geometry/RayIntersect.h"

#include <cmath>
#include <utility>

#include "Kestrun/Geometry/VectorOps.h"

using geometry_detail::dot;

int raySphereIntersect(const Ray* ray, const Sphere* sphere, float* t) {
    Vector3 l = vec3Sub(sphere->centre, ray->origin);
    float tca = dot(l, ray->direction);
    float l2 = dot(l, l);
    float r2 = sphere->radius * sphere->radius;
    if (tca < 0.0f && l2 > r2) return 0;
    float d2 = l2 - tca * tca;
    if (d2 > r2) return 0;
    float thc = std::sqrt(r2 - d2);
    *t = l2 > r2 ? tca - thc : tca + thc;
    return 1;
}

bool rayBoxHitPoint(const AxisBox* box, const Ray* ray, float hitPoint[3]) {
    const Vector3& o = ray->origin;
    const Vector3& dir = ray->direction;
    bool inside = true;
    bool outside[3] = {false, false, false};
    float candidate[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        if (o[i] < box->min[i]) {
            outside[i] = true;
            candidate[i] = box->min[i];
            inside = false;
        } else if (o[i] > box->max[i]) {
            outside[i] = true;
            candidate[i] = box->max[i];
            inside = false;
        }
    }
    if (inside) {
        for (int i = 0; i < 3; ++i) hitPoint[i] = o[i];
        return true;
    }

    float tPlane[3];
    for (int i = 0; i < 3; ++i)
        tPlane[i] = outside[i] && dir[i] != 0.0f ? (candidate[i] - o[i]) / dir[i] : -1.0f;
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (tPlane[i] > tPlane[axis]) axis = i;
    if (tPlane[axis] < 0.0f) return false;

    float point[3];
    for (int i = 0; i < 3; ++i) {
        if (i == axis) {
            point[i] = candidate[i];
            continue;
        }
        point[i] = o[i] + tPlane[axis] * dir[i];
        if (point[i] < box->min[i] || point[i] > box->max[i]) return false;
    }
    for (int i = 0; i < 3; ++i) hitPoint[i] = point[i];
    return true;
}

int rayBoxSlabs(const AxisBox* box, const Ray* ray, float* tNear, float* tFar) {
    float nearT = -999999.0f;
    float farT = 999999.0f;
    for (int i = 0; i < 3; ++i) {
        float centre = (box->min[i] + box->max[i]) / 2.0f;
        float half = (box->max[i] - box->min[i]) / 2.0f;
        float p = ray->origin[i] - centre;
        float dir = ray->direction[i];
        if (dir == 0.0f) {
            if (p > half || p < -half) return 0;
            continue;
        }
        float t1 = (-half - p) / dir;
        float t2 = (half - p) / dir;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > nearT) nearT = t1;
        if (t2 < farT) farT = t2;
        if (nearT > farT) return 0;
        if (farT < 0.0f) return 0;
    }
    *tNear = nearT;
    *tFar = farT;
    return 1;
}

int rayBoxSlabPoints(const AxisBox* box, const Ray* ray, Vector3* nearPoint, Vector3* farPoint) {
    float tNear;
    float tFar;
    if (!rayBoxSlabs(box, ray, &tNear, &tFar)) return 0;
    *nearPoint = vec3Add(ray->origin, vec3Scale(ray->direction, tNear));
    *farPoint = vec3Add(ray->origin, vec3Scale(ray->direction, tFar));
    return 1;
}

float rayClosestParam(const Vector3* point, const Ray* ray) {
    return dot(vec3Sub(*point, ray->origin), ray->direction) / dot(ray->direction, ray->direction);
}
