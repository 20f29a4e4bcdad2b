#pragma once
// Walk along the cells of the 3D integer line between two cells (doubled-difference stepping).
#include <cstdint>

// Per axis the end minus the start must lie within +-1073741823.
void voxelLineWalk(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);

// The same walk, handing each cell (the start first, the end last) to visit(x, y, z).
template <typename Visit>
void voxelLineCells(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2, Visit visit) {
    int32_t cell[3] = {x1, y1, z1};
    const int32_t end[3] = {x2, y2, z2};
    int32_t doubled[3];
    int32_t step[3];
    for (int i = 0; i < 3; ++i) {
        int32_t diff = end[i] - cell[i];
        doubled[i] = 2 * (diff < 0 ? -diff : diff);
        step[i] = diff > 0 ? 1 : (diff < 0 ? -1 : 0);
    }
    int d;
    if (doubled[0] >= doubled[1] && doubled[0] >= doubled[2]) d = 0;
    else if (doubled[1] >= doubled[0] && doubled[1] >= doubled[2]) d = 1;
    else d = 2;
    const int p = d == 0 ? 1 : 0;
    const int q = d == 2 ? 1 : 2;

    int32_t errorP = doubled[p] - doubled[d] / 2;
    int32_t errorQ = doubled[q] - doubled[d] / 2;
    for (;;) {
        visit(cell[0], cell[1], cell[2]);
        if (cell[d] == end[d]) return;
        if (errorP >= 0) {
            cell[p] += step[p];
            errorP -= doubled[d];
        }
        if (errorQ >= 0) {
            cell[q] += step[q];
            errorQ -= doubled[d];
        }
        cell[d] += step[d];
        errorP += doubled[p];
        errorQ += doubled[q];
    }
}
