#include "Kestrun/Diagnostics/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Kestrun/Log/LogMessage.h"

int64_t GetFileSizeByName(const char* path) {
    struct stat status;
    if (!path || stat(path, &status) != 0) return -1;
    return static_cast<int64_t>(status.st_size);
}

int GetBaseName(const char* path, char* dst, size_t dstSize) {
    if (!path || !dst || dstSize == 0) return 0;
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* separator = (!slash || (backslash && backslash > slash)) ? backslash : slash;
    const char* begin = separator ? separator + 1 : path;
    const char* dot = std::strrchr(begin, '.');  // a dot in a directory name is no extension
    const char* end = dot ? dot : path + std::strlen(path);
    const size_t n = std::min(static_cast<size_t>(end - begin), dstSize - 1);
    std::memcpy(dst, begin, n);
    dst[n] = '\0';
    return 1;
}

void DumpBits(const char* label, int32_t value, int byteCount) {
    if (byteCount <= 0) {
        logMessage(1, "\t%s\t= <empty>", label);
        return;
    }
    const int bits = std::min(byteCount, 4) * 8;
    char digits[33];
    for (int i = 0; i < bits; ++i)
        digits[i] = (static_cast<uint32_t>(value) >> (bits - 1 - i)) & 1u ? '1' : '0';
    digits[bits] = '\0';
    logMessage(1, "\t%s\t=\t%s", label, digits);
}
