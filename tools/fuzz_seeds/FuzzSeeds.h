#pragma once
// Seeds for one fuzz target: each a file's bytes, written by the format writers.
#include <cstdint>
#include <vector>

using FuzzSeedList = std::vector<std::vector<uint8_t>>;
using FuzzSeedWriter = FuzzSeedList (*)();
