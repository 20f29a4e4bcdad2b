#pragma once
// Edition-2 files for the tests, made by the format writers, and the log checks the tests share.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/writers/QV2TexSectionWriter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qv2test {

// The driver's read-back of a compressed texture keeps a few bytes it never frees, from code the
// leak checker cannot name; calls that read back run under this.
struct DriverReadBackScope {
#if defined(__SANITIZE_ADDRESS__)
    DriverReadBackScope() { __lsan_disable(); }
    ~DriverReadBackScope() { __lsan_enable(); }
#endif
};

// A map file holding only a texture section of the given batches.
std::vector<uint8_t> texOnlyMapBytes(const std::vector<QV2TexBatch>& batches);
// One batch of a uniform colour.
QV2TexBatch solidBatch(int32_t texSetID, uint8_t compFormat, const uint8_t colour[4], uint16_t size = 8);

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Whole log file of the working directory ("Error.txt", "Test.txt").
std::string logText(const char* file);
int countOf(const std::string& text, const std::string& what);

} // namespace qv2test
