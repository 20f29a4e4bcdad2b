#pragma once
// The lookup every draw of the edition-3 actor makes for a palette entry. Header code: the bind-pose
// draw and the animated draw each log through their own module.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Math/Matrix4.h"

// Matrix `index` of a table the draw evaluated or read; one the table does not hold takes the
// identity, and the first of them in a draw is logged (reported, set then, mutes the rest).
static inline const Matrix4& actorPaletteEntry(const std::vector<Matrix4>& table, int64_t index, bool& reported,
                                               int32_t prim) {
    static const Matrix4 identity;
    if (index >= 0 && static_cast<size_t>(index) < table.size()) return table[static_cast<size_t>(index)];
    if (!reported) {
        logMessage(1, "QV3_Actor::draw - ERROR: Prim %d names matrix %ld of %d - using the identity",
                   static_cast<int>(prim), static_cast<long>(index), static_cast<int>(table.size()));
        reported = true;
    }
    return identity;
}
