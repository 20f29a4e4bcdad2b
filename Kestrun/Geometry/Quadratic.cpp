#include "Kestrun/Geometry/Quadratic.h"

#include <cmath>

int solveQuadratic(float a, float b, float c, float* firstRoot, float* secondRoot) {
    float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return 0;
    float s = std::sqrt(disc);
    float inv = 1.0f / (2.0f * a);
    *firstRoot = (-b - s) * inv;
    *secondRoot = (-b + s) * inv;
    return 1;
}
