// The typed-array searches read each element in its own type and keep the first extreme.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Kestrun/Geometry/TypedArraySearch.h"

namespace {

struct SearchCase {
    const char* what;
    const void* data;
    int32_t count;
    uint32_t code;
    int32_t maxIndex;
    int32_t minIndex;
};

const int32_t kInts[] = {3, 7, 7, 1};
const int32_t kZeros[] = {2, 0, 0};
const uint8_t kBytes[] = {5, 0xFF, 3};
const uint32_t kWords[] = {5, 0xFFFFFFFFu, 3};
const int16_t kShorts[] = {-5, 300, -300, 300};
const uint16_t kUShorts[] = {0x8000, 1, 0x7FFF};
const float kFloats[] = {0.5f, -2.0f, 9.25f, -2.0f};
const double kDoubles[] = {1e300, -1e300, 1e300};

} // namespace

TEST(TypedArraySearch, FindsTheFirstExtremeInTheElementTypesOwnOrder) {
    const SearchCase cases[] = {
        {"signed 32-bit, repeated maximum", kInts, 4, kTypedInt32, 1, 3},
        {"repeated minimum", kZeros, 3, kTypedInt32, 0, 1},
        {"byte 0xFF unsigned is largest", kBytes, 3, kTypedUInt8, 1, 2},
        {"byte 0xFF signed is -1, smallest", kBytes, 3, kTypedInt8, 0, 1},
        {"word all bits unsigned is largest", kWords, 3, kTypedUInt32, 1, 2},
        {"word all bits signed is -1, smallest", kWords, 3, kTypedInt32, 0, 1},
        {"signed 16-bit", kShorts, 4, kTypedInt16, 1, 2},
        {"unsigned 16-bit", kUShorts, 3, kTypedUInt16, 0, 1},
        {"float", kFloats, 4, kTypedFloat, 2, 1},
        {"double", kDoubles, 3, kTypedDouble, 0, 1},
        {"count 1", kInts, 1, kTypedInt32, 0, 0},
        {"count 0", kInts, 0, kTypedInt32, 0, 0},
        {"negative count", kInts, -4, kTypedInt32, 0, 0},
        {"unknown type code 8", kInts, 4, 8, 0, 0},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(argMaxTyped(c.data, c.count, c.code), c.maxIndex);
        EXPECT_EQ(argMinTyped(c.data, c.count, c.code), c.minIndex);
    }
}

TEST(TypedArraySearch, ShortCountOrUnknownCodeNeverReadsTheArray) {
    EXPECT_EQ(argMaxTyped(nullptr, 1, kTypedDouble), 0);
    EXPECT_EQ(argMinTyped(nullptr, 0, kTypedFloat), 0);
    EXPECT_EQ(argMaxTyped(nullptr, 100, 9), 0);
}

TEST(TypedArraySearch, ReadsElementsAtAnyAlignment) {
    alignas(8) unsigned char raw[1 + 3 * sizeof(double)] = {};
    const double values[] = {1.0, 8.0, -3.0};
    for (int i = 0; i < 3; ++i)
        __builtin_memcpy(raw + 1 + i * sizeof(double), &values[i], sizeof(double));
    EXPECT_EQ(argMaxTyped(raw + 1, 3, kTypedDouble), 1);
    EXPECT_EQ(argMinTyped(raw + 1, 3, kTypedDouble), 2);
}
