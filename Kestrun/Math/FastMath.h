#pragma once
// Bit-level shortcuts for functions of one float. fastInvSqrt and reciprocalEstimate serve the
// normalisations and in-place divisions of the math types; the table-based FastMath services are
// complete but idle until their builders run.
#include <cstdint>

// Estimate of 1 / sqrt(x) from x's bit pattern, refined by one Newton step: never above the true
// value, at most 0.176 % below it. x = 0 gives a large but finite value.
float fastInvSqrt(float x);

// Estimate of 1 / s from s's bit pattern, refined by one Newton step: exact for powers of two,
// otherwise up to 1/64 below the true value.
float reciprocalEstimate(float s);

// 65536 mantissas of square roots, indexed by the argument's lowest exponent bit and its 15 highest
// mantissa bits; and 512 sines over one full turn. Zero until the builders run.
extern uint32_t sqrtMantissaTable[65536];
extern float sinTable[512];

struct FastMath {
    static void initSqrtTable();
    // sqrt(x) by table, within 2^-16 relative for positive normal x.
    static float sqrt(float x);
    static void initSinTable();
    // sin(x) by table, off by at most half a table step (about 0.0062).
    static float sin(float x);
    static float one(float x);
};
