#include "Kestrun/Geometry/VoxelLineWalk.h"

void voxelLineWalk(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
    voxelLineCells(x1, y1, z1, x2, y2, z2, [](int32_t, int32_t, int32_t) {});
}
