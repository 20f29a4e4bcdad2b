#pragma once
// Dot and cross products of the geometry helpers (the vector type has no free forms of them).
#include "Kestrun/Math/Vector3.h"

namespace geometry_detail {

inline float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vector3 cross(const Vector3& u, const Vector3& v) {
    return Vector3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

} // namespace geometry_detail
