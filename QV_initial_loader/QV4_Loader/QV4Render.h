#pragma once
// CPU skinning of one edition-4 vertex set: each vertex moved by up to four slots of the set's
// palette, each result scaled by its weight and the four summed (weights as stored).
#include <cstdint>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector4.h"
#include "QV_initial_loader/QV4_Loader/QV4Records.h"

// The palette slot a selector names: (selector - 34) / 3 truncated toward zero.
inline int32_t qv4SelectorSlot(float selector) {
    return static_cast<int32_t>((selector - 34.0f) / 3.0f);
}

// Whether a selector names one of `slots` palette slots (false for NaN).
inline bool qv4SelectorFits(float selector, int64_t slots) {
    const float s = (selector - 34.0f) / 3.0f;
    return s > -1.0f && s < static_cast<float>(slots);
}

// Whether every selector of non-zero weight among count vertices fits `slots` palette slots, as
// qv4SelectorFits answers for each.
bool qv4WeightedSelectorsFit(const qv4_vertex* verts, int64_t count, int64_t slots);

// Writes count positions (w = 1). A selector outside the palette adds nothing; the model's checks
// let that pass only where its weight is 0, whose product adds nothing either.
void qv4SkinVertices(const Matrix4* palette, int64_t slots, const qv4_vertex* verts, int64_t count, Vector4* out);
