#include "Kestrun/Math/FastMath.h"

#include <bit>
#include <cmath>

uint32_t sqrtMantissaTable[65536];
float sinTable[512];

float fastInvSqrt(float x) {
    const float half = x * 0.5f;
    const int32_t bits = std::bit_cast<int32_t>(x);
    // Unsigned so the subtraction wraps instead of overflowing for negative inputs.
    const uint32_t guess = 0x5F3759DFu - static_cast<uint32_t>(bits >> 1);
    const float y = std::bit_cast<float>(guess);
    return (1.5f - (half * y) * y) * y;
}

float reciprocalEstimate(float s) {
    // Reflects the exponent about that of 1.0 and complements the mantissa; the sign carries over.
    const float y0 = std::bit_cast<float>(0x7F000000u - std::bit_cast<uint32_t>(s));
    return y0 * (2.0f - s * y0);
}

void FastMath::initSqrtTable() {
    constexpr uint32_t kMantissaMask = 0x007FFFFFu;
    for (uint32_t i = 0; i < 32768; ++i) {
        const float oddExponent = std::bit_cast<float>((i << 8) | 0x3F800000u);  // 1 + i/32768
        const float evenExponent = std::bit_cast<float>((i << 8) | 0x40000000u); // 2 + i/16384
        sqrtMantissaTable[32768 + i] = std::bit_cast<uint32_t>(std::sqrt(oddExponent)) & kMantissaMask;
        sqrtMantissaTable[i] = std::bit_cast<uint32_t>(std::sqrt(evenExponent)) & kMantissaMask;
    }
}

float FastMath::sqrt(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    if (bits == 0) return 0.0f;
    const uint32_t exponent = (((bits - 0x3F800000u) >> 1) + 0x3F800000u) & 0x7F800000u;
    const uint32_t mantissa = sqrtMantissaTable[(bits >> 8) & 0xFFFFu];
    return std::bit_cast<float>(exponent | mantissa);
}

void FastMath::initSinTable() {
    for (int i = 0; i < 512; ++i)
        sinTable[i] = static_cast<float>(std::sin((2.0 * i * 3.1415926536) / 512.0));
}

float FastMath::sin(float x) {
    // Adding 1.5 * 2^23 leaves x * 512 / (2 pi), rounded, in the lowest mantissa bits.
    const float scale = std::bit_cast<float>(0x42A2F983u);
    const float shifted = x * scale + 12582912.0f;
    return sinTable[std::bit_cast<uint32_t>(shifted) & 0x1FFu];
}

float FastMath::one(float) { return 1.0f; }
