#pragma once
// The render state a pbuffer's context starts from: the whole target as viewport, depth test with
// less-or-equal, back faces culled, smooth shading, white, nicest perspective correction.
#include <cstdint>

void applyRenderTargetDefaults(int32_t width, int32_t height);
