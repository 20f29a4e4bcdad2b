#pragma once
// Overlap of a sphere with a finite cone (apex, axis, height, slope).
#include "Kestrun/Geometry/GeometryTypes.h"

// Strict: a sphere that only touches the cone's side or base rim does not overlap.
bool sphereConeOverlap(const Sphere* sphere, const Cone* cone);
