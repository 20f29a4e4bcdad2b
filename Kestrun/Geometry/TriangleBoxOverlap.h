#pragma once
// Separating-axis overlap test of a triangle and an axis-aligned box, without tolerance: touching
// counts as overlapping.
#include "Kestrun/Math/Vector3.h"

// The box by its corners; returns 1 overlap, 0 separated.
int triangleBoxOverlap(const float v0[3], const float v1[3], const float v2[3], const Vector3* boxMin,
                       const Vector3* boxMax);

// The box by centre and half-sizes; vertices as nine floats (vertex 0, 1, 2).
int triangleBoxOverlapCentred(const float centre[3], const float halfSize[3], const float vertices[9]);

// Plane n.x + d = 0 against a box centred on the origin: 1 when they meet.
int planeBoxOverlapCentred(const float normal[3], float d, const float halfSize[3]);
