#pragma once
// A file's 32-bit fields read and patched in place, for the damaged copies of a writer's file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qvtest {

inline int32_t readI32(const std::vector<uint8_t>& bytes, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

inline void patchI32(std::vector<uint8_t>& bytes, size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

} // namespace qvtest
