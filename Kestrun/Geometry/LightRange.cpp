#include "Kestrun/Geometry/LightRange.h"

#include <cmath>

namespace {

constexpr double kAbsentBelow = 1e-7;
constexpr float kCutoff = 256.0f;

bool present(float term) { return static_cast<double>(term) >= kAbsentBelow; }

} // namespace

float lightRange(float constant, float linear, float quadratic) {
    float kc = present(constant) ? constant : 1.0f;
    bool hasLinear = present(linear);
    bool hasQuadratic = present(quadratic);
    if (!hasQuadratic && !hasLinear) return 1000000.0f;
    if (!hasQuadratic) return (kCutoff - kc) / linear;
    if (!hasLinear) return std::sqrt((kCutoff - kc) / quadratic);
    float disc = linear * linear - 4.0f * quadratic * (kc - kCutoff);
    return (-linear + std::sqrt(disc)) / (2.0f * quadratic);
}
