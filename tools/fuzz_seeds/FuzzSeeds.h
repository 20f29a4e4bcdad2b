#pragma once
// Seeds for one fuzz target: each a file's bytes, written by the format writers.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

using FuzzSeedList = std::vector<std::vector<uint8_t>>;
using FuzzSeedWriter = FuzzSeedList (*)();

// A target's input: the option bytes it reads first, then the parts that follow. Sized once, then
// filled: growing a vector built from a brace list trips a false array-bounds warning in GCC 12.
inline std::vector<uint8_t> fuzzInput(std::initializer_list<uint8_t> head,
                                      std::initializer_list<const std::vector<uint8_t>*> parts) {
    size_t total = head.size();
    for (const std::vector<uint8_t>* part : parts) total += part->size();
    std::vector<uint8_t> input(total);
    auto at = std::copy(head.begin(), head.end(), input.begin());
    for (const std::vector<uint8_t>* part : parts) at = std::copy(part->begin(), part->end(), at);
    return input;
}
