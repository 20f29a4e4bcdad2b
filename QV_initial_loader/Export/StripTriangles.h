#pragma once
// A triangle strip as a triangle list: the n - 2 triangles of n indices, every second one turned
// back so that all keep the strip's first winding, with the degenerate ones (two equal indices,
// the strips' joins) left out.
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Index>
void appendStripTriangles(const Index* indices, size_t count, std::vector<uint32_t>& out) {
    for (size_t i = 2; i < count; ++i) {
        uint32_t a = static_cast<uint32_t>(indices[i - 2]), b = static_cast<uint32_t>(indices[i - 1]);
        const uint32_t c = static_cast<uint32_t>(indices[i]);
        if (a == b || b == c || a == c) continue;
        if (i % 2 == 1) {
            const uint32_t t = a;
            a = b;
            b = t;
        }
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    }
}

template <class Index>
int64_t countStripTriangles(const Index* indices, size_t count) {
    int64_t n = 0;
    for (size_t i = 2; i < count; ++i) {
        const Index a = indices[i - 2], b = indices[i - 1], c = indices[i];
        if (a != b && b != c && a != c) ++n;
    }
    return n;
}
