#pragma once
// Helpers shared by the math tests: bit patterns of floats and GLM counterparts of the math types.
#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Quaternion.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <bit>
#include <cstdint>
#include <random>

namespace mathtest {

inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
inline float fromBits(uint32_t b) { return std::bit_cast<float>(b); }

// GLM stores column-major, so its matrix of the same transform holds our transpose; loading our
// row-major floats column by column gives GLM the transpose, which glm::transpose undoes.
inline glm::mat4 toGlm(const Matrix4& m) {
    glm::mat4 g;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g[c][r] = m.m[r * 4 + c];
    return g;
}

inline glm::quat toGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// Largest absolute difference between our matrix and GLM's matrix of the same transform.
inline float maxDifference(const Matrix4& m, const glm::mat4& g) {
    float worst = 0.0f;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::fabs(m.m[r * 4 + c] - g[c][r]));
    return worst;
}

class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
    Matrix4 matrix(float lo = -4.0f, float hi = 4.0f) {
        Matrix4 m;
        for (float& e : m.m) e = uniform(lo, hi);
        return m;
    }
    // A unit quaternion (exactly normalised in double precision).
    Quaternion unitQuaternion() {
        double c[4];
        double n = 0;
        do {
            n = 0;
            for (double& v : c) {
                v = uniform(-1.0f, 1.0f);
                n += v * v;
            }
        } while (n < 0.01 || n > 1.0);
        n = std::sqrt(n);
        return Quaternion{float(c[0] / n), float(c[1] / n), float(c[2] / n), float(c[3] / n)};
    }

private:
    std::mt19937 engine_;
};

} // namespace mathtest
