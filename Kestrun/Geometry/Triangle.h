#pragma once
// Normal and area of a triangle, and the squared-cosine angle test.
#include "Kestrun/Math/Vector3.h"

// Unit normal of cross(b - a, c - b), always written; a degenerate triangle gives what
// normalising the zero vector gives.
void triangleNormal(const Vector3* a, const Vector3* b, const Vector3* c, Vector3* normal);

float triangleArea(const Vector3* a, const Vector3* b, const Vector3* c);

// dot(b - a, c - a)^2 - k * |c - a|^2: with a unit b - a and k = cos^2(phi), positive exactly when
// c - a lies within phi of the line through a along b - a (either side), 0 on that double cone.
float cosSquaredAngleTest(const Vector3* a, const Vector3* b, float k, const Vector3* c);
