#pragma once
// Small edition-2 models for the tests, written by the format writers.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/LogText.h"
#include "tools/writers/QV2ModelWriter.h"

namespace qv2test {

// Two joints in a chain, one bone on joint 1, two texture sets; two large primitives (a quad
// strip each, the second with a bone in its palette) and one small primitive after the first.
QV2ModelDesc twoJointDesc();

// The bytes of every block the reader takes from a file of this desc.
int64_t expectedByteCount(const QV2ModelDesc& desc);

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
using qvtest::contains;
using qvtest::occurrences;
// Whether line is one whole line of a log.
bool hasLine(const std::string& log, const std::string& line);

} // namespace qv2test
