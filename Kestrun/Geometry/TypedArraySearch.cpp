#include "Kestrun/Geometry/TypedArraySearch.h"

#include <cstring>

namespace {

// Elements are copied out rather than read through a cast pointer: the caller's data need not be
// aligned for its element type.
template <typename T, typename Better>
int32_t firstExtreme(const void* data, int32_t count, Better better) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    auto at = [bytes](int32_t i) {
        T value;
        std::memcpy(&value, bytes + static_cast<size_t>(i) * sizeof(T), sizeof(T));
        return value;
    };
    int32_t best = 0;
    T bestValue = at(0);
    for (int32_t i = 1; i < count; ++i) {
        T value = at(i);
        if (better(value, bestValue)) {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

template <typename Better>
int32_t firstExtremeOfCode(const void* data, int32_t count, uint32_t typeCode, Better better) {
    if (count < 2) return 0;
    switch (typeCode) {
    case kTypedInt8: return firstExtreme<int8_t>(data, count, better);
    case kTypedUInt8: return firstExtreme<uint8_t>(data, count, better);
    case kTypedInt16: return firstExtreme<int16_t>(data, count, better);
    case kTypedUInt16: return firstExtreme<uint16_t>(data, count, better);
    case kTypedInt32: return firstExtreme<int32_t>(data, count, better);
    case kTypedUInt32: return firstExtreme<uint32_t>(data, count, better);
    case kTypedFloat: return firstExtreme<float>(data, count, better);
    case kTypedDouble: return firstExtreme<double>(data, count, better);
    default: return 0;
    }
}

} // namespace

int32_t argMaxTyped(const void* data, int32_t count, uint32_t typeCode) {
    return firstExtremeOfCode(data, count, typeCode, [](auto a, auto b) { return a > b; });
}

int32_t argMinTyped(const void* data, int32_t count, uint32_t typeCode) {
    return firstExtremeOfCode(data, count, typeCode, [](auto a, auto b) { return a < b; });
}
