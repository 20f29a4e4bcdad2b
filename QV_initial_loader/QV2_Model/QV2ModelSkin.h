#pragma once
// The pose and the CPU skinning of the edition-2 model, apart from GL so that tests and the
// benchmark run them without a context.
#include <cstdint>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector4.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"

// The final joint matrices of the current pose: one per skeleton joint, the first `reached`
// composed from the bind pose or the current frame, the rest the identity.
struct QV2Pose {
    std::vector<Matrix4> joints;
    int32_t reached = 0;
};

// With trace the first draw's trace lines are written; renderTrace adds the matrix traces.
// translationOnly keeps only the translation of each animated joint's forward matrix.
void composeQV2Pose(const qv2_model& model, QV2Pose& pose, bool trace, bool renderTrace,
                    bool translationOnly = false);

// The palette of a large primitive in the bind pose: joint bind matrices, then bone bind matrices.
void buildQV2BindPalette(const qv2_model& model, const qv2_vertex_data_long& prim, std::vector<Matrix4>& palette);

// The palette of a large primitive: its joints' final matrices, then its bones placed on them.
void buildQV2Palette(const qv2_model& model, const qv2_vertex_data_long& prim, const QV2Pose& pose,
                     std::vector<Matrix4>& palette);

// Unpacks a large primitive through its indices and skins the copies with its palette; an
// empty palette keeps the stored positions. tracePalette writes the per-vertex palette lines.
void skinQV2LargePrimitive(const qv2_model& model, const qv2_vertex_data_long& prim,
                           const std::vector<Matrix4>& palette, std::vector<qv2_large_vertex>& unpacked,
                           std::vector<Vector4>& skinned, bool trace, bool tracePalette);

// Skins the small-set vertices that a small primitive draws, into skinned (one per small vertex).
void skinQV2SmallPrimitive(const qv2_model& model, const qv2_vertex_data_short& prim, const QV2Pose& pose,
                           std::vector<Vector4>& skinned, bool renderTrace);
