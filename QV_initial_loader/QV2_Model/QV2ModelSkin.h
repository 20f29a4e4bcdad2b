#pragma once
// The pose and the CPU skinning of the edition-2 model, apart from GL so that tests and the
// benchmark run them without a context.
#include <GL/gl.h>

#include <cstddef>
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

// The texture-index key of a primitive's texture: the decimal text of the texture set its
// mapping entry names (both tables the skeleton header's).
void qv2PrimitiveTextureKey(const qv2_model& model, int32_t texID, char* key, size_t size);

// A large primitive whose q1_vpdh is 1 draws with the alpha test off, any other with it on.
bool qv2AlphaTestOff(const qv2_vertex_data_long& prim);

// The draws of the model: posed (the viewer's), animated, or both sets in the bind pose.
enum class QV2DrawKind { Posed, Animated, Bind };

// The draw without GL: everything the draw computes (pose, palettes, skinning, texture keys,
// traces) with every draw checked against the arrays it would hand to GL; a draw outside them
// ends the program (the fuzz target's finding).
struct QV2CheckedModelDraws {
    bool firstDraw = false;
    int64_t drawnIndices = 0;

    void skeleton(const qv2_model& model, const QV2Pose& pose);
    void large(const qv2_model& model, const qv2_vertex_data_long& prim, const std::vector<qv2_large_vertex>& unpacked,
               const std::vector<Vector4>& skinned, const std::vector<GLuint>& sequence);
    void small(const qv2_model& model, const qv2_vertex_data_short& prim, const std::vector<Vector4>& skinned,
               const std::vector<GLint>& indices);
};
void qv2DrawChecked(qv2_model& model, QV2DrawKind kind, QV2CheckedModelDraws& draws, bool translationOnly = false);
