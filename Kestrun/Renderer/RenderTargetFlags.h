#pragma once
// Flag bits of a render target (the flags TexMgr::SetupRender was given).
#include <cstdint>

constexpr uint32_t kRenderCubeMap = 0x1;
constexpr uint32_t kRenderFloat = 0x800;
constexpr uint32_t kRenderTexture2D = 0x1000;
constexpr uint32_t kRenderPbuffer = 0x8000;
// Size requests of a cube reflection map: 128, 512 and 1024 texels.
constexpr uint32_t kReflectionSize128 = 0x4;
constexpr uint32_t kReflectionSize512 = 0x80;
constexpr uint32_t kReflectionSize1024 = 0x4000;
// Set on every cube reflection map.
constexpr uint32_t kReflectionMarks = 0x40 | 0x2000 | 0x10000;
