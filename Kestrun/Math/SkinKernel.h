#pragma once
// The CPU skinning step that every model edition shares: a matrix applied to a point as
// mat4TransformPoint does it, for the three components at once, and weighted. Each lane performs
// the same products and sums in the same order as the scalar code, ((m0 x + m1 y) + m2 z) + m3,
// so the results are bit for bit the same; only the editions' loops around it differ (how a
// vertex names its matrices and weights, and where its sum starts).
#include <cstring>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector4.h"

// Four floats in one SSE register.
typedef float SkinFloat4 __attribute__((vector_size(16)));

// A matrix by columns: column j holds elements j, 4 + j and 8 + j of the row-major matrix (the
// fourth lane 0), so that applying it is four vector steps. Row 3 is not kept.
struct SkinMatrix {
    SkinFloat4 column[4];
};

inline SkinMatrix skinMatrixOf(const Matrix4& m) {
    SkinMatrix s;
    for (int j = 0; j < 4; ++j) s.column[j] = SkinFloat4{m.m[j], m.m[4 + j], m.m[8 + j], 0.0f};
    return s;
}

inline SkinFloat4 skinSplat(float v) { return SkinFloat4{v, v, v, v}; }

// A point's coordinates, each in all four lanes.
struct SkinPoint {
    SkinFloat4 x, y, z;
};

inline SkinPoint skinPointOf(const float p[3]) { return SkinPoint{skinSplat(p[0]), skinSplat(p[1]), skinSplat(p[2])}; }

// mat4TransformPoint: rows 0-2 applied to (p, 1), in lanes 0-2.
inline SkinFloat4 skinTransform(const SkinMatrix& m, const SkinPoint& p) {
    return ((m.column[0] * p.x + m.column[1] * p.y) + m.column[2] * p.z) + m.column[3];
}

// The transformed point times a weight (vec3Scale).
inline SkinFloat4 skinWeighted(const SkinMatrix& m, const SkinPoint& p, float weight) {
    return skinTransform(m, p) * skinSplat(weight);
}

// Lanes 0-2 as a position with w = 1.
inline Vector4 skinPosition(SkinFloat4 v) {
    v[3] = 1.0f;
    Vector4 out;
    static_assert(sizeof out == sizeof v);
    std::memcpy(&out, &v, sizeof out);
    return out;
}
