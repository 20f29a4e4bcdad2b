#pragma once
// Index of the first largest or smallest element of an array whose element type is given by a
// code, compared in that type's own order.
#include <cstdint>

enum TypedArrayCode : uint32_t {
    kTypedInt8 = 0,
    kTypedUInt8 = 1,
    kTypedInt16 = 2,
    kTypedUInt16 = 3,
    kTypedInt32 = 4,
    kTypedUInt32 = 5,
    kTypedFloat = 6,
    kTypedDouble = 7,
};

// A code above 7 or a count below 2 gives 0 without reading the array.
int32_t argMaxTyped(const void* data, int32_t count, uint32_t typeCode);
int32_t argMinTyped(const void* data, int32_t count, uint32_t typeCode);
