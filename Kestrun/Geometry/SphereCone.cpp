#include "Kestrun/Geometry/SphereCone.h"

#include <cmath>

#include "Kestrun/Geometry/RayIntersect.h"
#include "Kestrun/Geometry/VectorOps.h"

using geometry_detail::dot;

bool sphereConeOverlap(const Sphere* sphere, const Cone* cone) {
    const Vector3& s = sphere->centre;
    const Ray axisLine{cone->apex, cone->axis};
    float t = rayClosestParam(&s, &axisLine);
    Vector3 foot = vec3Add(cone->apex, vec3Scale(cone->axis, t));
    Vector3 offset = vec3Sub(s, foot);
    float dist = std::sqrt(dot(offset, offset));
    float r2 = sphere->radius * sphere->radius;

    if (t > cone->height) {
        // Beyond the base: test against the rim point on the sphere's side. On the axis (dist 0)
        // the offset has no direction; the NaN it gives makes this no overlap.
        Vector3 baseCentre = vec3Add(cone->apex, vec3Scale(cone->axis, cone->height));
        float baseRadius = cone->height * cone->slope;
        Vector3 rim = vec3Add(baseCentre, vec3Scale(vec3Scale(offset, baseRadius), 1.0f / dist));
        Vector3 toRim = vec3Sub(s, rim);
        return dot(toRim, toRim) < r2;
    }
    return dist < t * cone->slope + sphere->radius;
}
