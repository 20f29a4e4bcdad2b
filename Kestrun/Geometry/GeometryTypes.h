#pragma once
// The records the geometry helpers take: rays, spheres, cones and axis-aligned boxes, all plain
// packed floats. A cone begins with the layout of a ray (apex, axis), so its axis line can be
// handled as a ray.
#include "Kestrun/Math/Vector3.h"

// Points origin + t * direction; t counts in multiples of the direction's length.
struct Ray {
    Vector3 origin;
    Vector3 direction;
};

struct Sphere {
    Vector3 centre;
    float radius;
};

// Cross-section radius t * slope at apex + t * axis, ending at t = height.
struct Cone {
    Vector3 apex;
    Vector3 axis;
    float height;
    float slope;
};

// min is not above max on any axis.
struct AxisBox {
    Vector3 min;
    Vector3 max;
};
