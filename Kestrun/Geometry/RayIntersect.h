#pragma once
// Rays against spheres and axis-aligned boxes. Out-parameters are written only on a hit.
#include "Kestrun/Geometry/GeometryTypes.h"

// The direction must be a unit vector. From outside the near hit, from inside (or on the
// surface) the far one. Returns 1 hit, 0 miss.
int raySphereIntersect(const Ray* ray, const Sphere* sphere, float* t);

// Hit point on the box face the ray enters through; an origin inside the box is its own hit point.
bool rayBoxHitPoint(const AxisBox* box, const Ray* ray, float hitPoint[3]);

// Entry and exit parameters by slabs, within [-999999, 999999]; tNear < 0 when the origin is inside.
int rayBoxSlabs(const AxisBox* box, const Ray* ray, float* tNear, float* tFar);

// The entry and exit points of rayBoxSlabs.
int rayBoxSlabPoints(const AxisBox* box, const Ray* ray, Vector3* nearPoint, Vector3* farPoint);

// t of the foot of the perpendicular from point on the ray's line; may be negative.
float rayClosestParam(const Vector3* point, const Ray* ray);
