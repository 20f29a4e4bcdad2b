#include "Kestrun/Math/FastMath.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using mathtest::bits;

TEST(FastMath, InvSqrtKnownValues) {
    EXPECT_FLOAT_EQ(fastInvSqrt(1.0f), 0.99830717f);
    EXPECT_FLOAT_EQ(fastInvSqrt(25.0f), 0.19968976f);
    EXPECT_NEAR(fastInvSqrt(0.0f), 1.9818e19f, 1e15f);
    EXPECT_TRUE(std::isfinite(fastInvSqrt(0.0f)));
    // The error repeats with every factor of 4 in the argument: exactly half.
    for (float x : {1.0f, 2.0f, 3.0f, 0.37f, 1234.5f})
        EXPECT_EQ(bits(fastInvSqrt(4.0f * x)), bits(fastInvSqrt(x) * 0.5f)) << x;
}

TEST(FastMath, InvSqrtStaysJustBelowTheTrueValue) {
    mathtest::Random random(7);
    for (int n = 0; n < 500; ++n) {
        const float x = std::exp2(random.uniform(-60.0f, 60.0f));
        const double exact = 1.0 / std::sqrt(static_cast<double>(x));
        const double estimate = fastInvSqrt(x);
        EXPECT_LE(estimate, exact * (1 + 1e-7)) << x;
        EXPECT_GE(estimate, exact * (1 - 0.00176)) << x;
    }
    // Negative inputs lie outside the domain but must not trap.
    (void)fastInvSqrt(-4.0f);
}

TEST(FastMath, ReciprocalEstimateKnownValues) {
    const struct { float s, expected; } cases[] = {
        {3.0f, 0.328125f}, {1.5f, 0.65625f}, {10.0f, 0.09912109375f},
        {2.0f, 0.5f}, {-2.0f, -0.5f}, {0.125f, 8.0f}, {-1.0f, -1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(reciprocalEstimate(c.s), c.expected) << c.s;
}

class FastMathTables : public testing::Test {
protected:
    static void SetUpTestSuite() {
        FastMath::initSqrtTable();
        FastMath::initSinTable();
    }
};

TEST_F(FastMathTables, SqrtKnownValues) {
    const struct { float x, expected; } cases[] = {
        {1, 1}, {4, 2}, {0.25f, 0.5f}, {9, 3}, {2.25f, 1.5f},
        {0.5f, 0.70710677f}, {2, 1.4142135f}, {0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FastMath::sqrt(c.x), c.expected) << c.x;
}

TEST_F(FastMathTables, SqrtWithinTableResolution) {
    mathtest::Random random(11);
    for (int n = 0; n < 500; ++n) {
        const float x = std::exp2(random.uniform(-100.0f, 100.0f));
        const double exact = std::sqrt(static_cast<double>(x));
        EXPECT_NEAR(FastMath::sqrt(x) / exact, 1.0, 1.53e-5) << x;
    }
}

TEST_F(FastMathTables, SinKnownValues) {
    const float pi = 3.14159265f;
    EXPECT_EQ(FastMath::sin(0.0f), 0.0f);
    EXPECT_EQ(FastMath::sin(2.0f * pi), 0.0f);
    EXPECT_FLOAT_EQ(FastMath::sin(pi / 2), 1.0f);
    EXPECT_FLOAT_EQ(FastMath::sin(-pi / 2), -1.0f);
    EXPECT_FLOAT_EQ(FastMath::sin(-0.01f), -0.012271538f);
    EXPECT_FLOAT_EQ(FastMath::sin(1.0f), 0.8382247f);
    EXPECT_EQ(FastMath::sin(pi), sinTable[256]);
    EXPECT_NEAR(sinTable[256], -1.02e-11f, 1e-12f);
}

TEST_F(FastMathTables, SinWithinHalfATableStep) {
    mathtest::Random random(13);
    for (int n = 0; n < 500; ++n) {
        const float x = random.uniform(-1000.0f, 1000.0f);
        EXPECT_NEAR(FastMath::sin(x), std::sin(static_cast<double>(x)), 0.0062) << x;
    }
}

TEST(FastMath, OneIgnoresItsArgument) {
    for (float x : {0.0f, -3.5f, INFINITY, NAN}) EXPECT_EQ(FastMath::one(x), 1.0f);
}
