#pragma once
// Small file utilities of the engine.
#include <cstddef>
#include <cstdint>

// Size in bytes of the file named, or -1 when its status cannot be obtained.
int64_t GetFileSizeByName(const char* path);

// Writes the file name of path, without its directory (split at '/' and '\\') and without its
// extension, into dst, cut to fit dstSize bytes with its NUL. 0 when a pointer is null or
// dstSize is 0 (nothing written), else 1.
int GetBaseName(const char* path, char* dst, size_t dstSize);

// Logs the low `byteCount` bytes (0 to 4) of value as binary digits, most significant first.
void DumpBits(const char* label, int32_t value, int byteCount);
