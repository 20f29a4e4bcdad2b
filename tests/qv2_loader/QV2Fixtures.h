#pragma once
// Edition-2 files for the tests, made by the format writers, and the log checks the tests share.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/LogText.h"
#include "tools/writers/QV2TexSectionWriter.h"

namespace qv2test {

// A map file holding only a texture section of the given batches.
std::vector<uint8_t> texOnlyMapBytes(const std::vector<QV2TexBatch>& batches);
// One batch of a uniform colour.
QV2TexBatch solidBatch(int32_t texSetID, uint8_t compFormat, const uint8_t colour[4], uint16_t size = 8);

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Whole log file of the working directory ("Error.txt", "Test.txt").
std::string logText(const char* file);
using qvtest::occurrences;

} // namespace qv2test

#include "tools/writers/QV2MapWriter.h"

namespace qv2test {

// A one-triangle primitive of the given stride on material 1, at x.
QV2StaticPrim triangleStatic(float x, int32_t stride = 20);
QV2VarPrim triangleVar(float x, int32_t stride = 32);
// A map of one block (group) with the given numbers of primitives per index, materials {0, 7}.
QV2Map blockMap(int main, int sub, int multi, int32_t group = 0, bool withTextures = false);

} // namespace qv2test
