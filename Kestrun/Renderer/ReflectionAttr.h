#pragma once
// Attribute block of a cube reflection map: the point its six faces are viewed from, and four
// caller values kept with it.
#include "Kestrun/Math/Vector3.h"

struct ReflectionAttr {
    Vector3 eye;
    float params[4];
};

// Blocks made for cube reflection maps belong to the texture manager: the render-target release
// frees the block of its target.
ReflectionAttr* createReflectionAttr(const float eye[3], const float params[4]);
void releaseReflectionAttr(ReflectionAttr* attr);
