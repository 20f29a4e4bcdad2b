#pragma once
// Edition-2 map files (".map"): the file header, then either a texture section and the base
// header or neither, the block-offset record, the primitive blocks and the material table.
#include <cstdint>
#include <vector>

#include "tools/writers/ByteWriter.h"

inline constexpr size_t kQV2MapFileHeaderBytes = 32;

// The 32-byte file header; texDataSize is the size of the texture section that follows it.
void writeQV2MapFileHeader(ByteWriter& out, int32_t mapFileSize, int32_t texDataSize, int32_t q2 = 0);
