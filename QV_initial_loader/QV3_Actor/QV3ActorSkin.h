#pragma once
// The CPU skinning and strip draw that the actor's bind-pose draw and the animated draw share:
// each builds a primitive's matrix palette its own way, then both skin and draw alike.
#include <cstdint>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Vector4.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"

// Palette entries a primitive names: numSeq1 + numSeq2, each cut to the table it reads.
int32_t paletteSize(const model_primitive& primitive);
int32_t paletteSeq1(const model_primitive& primitive);
int32_t paletteSeq2(const model_primitive& primitive);

enum class SkinResult { Skinned, SmallVertsMultiMatrix, Unplaceable };

// Positions of every vertex (w = 1) through the palette: one matrix, or four weighted ones with
// the bone bytes paired crosswise with the weights. A bone byte past the palette takes the
// identity; with reportBones each such vertex is logged.
SkinResult skinPrimitive(const model_primitive& primitive, const std::vector<Matrix4>& palette,
                         std::vector<Vector4>& positions, bool reportBones);

// The GL steps of one skinned primitive: alpha test for an alternative primitive, the texture,
// the arrays, the strip (unless drawStrip is false) and the error check with the caller's line.
void drawSkinnedStrip(const model_primitive& primitive, const std::vector<Vector4>& positions, bool alternative,
                      bool drawStrip, int line, const char* file);
