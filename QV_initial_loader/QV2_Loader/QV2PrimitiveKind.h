#pragma once
// What the loader and the renderer of the primitives share about each kind.
#include <cstdint>
#include <type_traits>

#include "QV_initial_loader/QV2_Loader/QV2Limits.h"
#include "QV_initial_loader/QV2_Loader/QV2MapRecords.h"

// The class name the log lines begin with.
template <class Range>
constexpr const char* qv2PrimitiveKindName() {
    return std::is_same_v<Range, qv2_map_prim_static_ranges> ? "QV2_MapPrimitiveStatic" : "QV2_MapPrimitiveVar";
}

// Indices a static range draws and skips: a list of numPrims triangles or numPrims strips of
// primType indices.
inline int64_t qv2StaticRangeIndices(const qv2_map_prim_static_ranges& range) {
    const int64_t prims = range.numPrims > 0 ? range.numPrims : 0;
    return range.primType == 3 ? 3 * prims : static_cast<int64_t>(range.primType) * prims;
}
