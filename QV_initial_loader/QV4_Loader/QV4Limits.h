#pragma once
// The bounds of an edition-4 load, each far above what a sound file holds: what its counts may
// allocate, the lines it repeats per record, the texture sides it decodes.
#include <cstdint>

#include "Kestrun/RecordReader/LoadAllowance.h"
#include "Kestrun/RecordReader/RepeatedLines.h"

// What one load may allocate for the arrays the file's counts ask for, in their bytes in memory.
// Lists may name the same bytes of the file (the layout allows it), so a load may hold more than
// the file: up to 8 bytes per byte of it plus 16 MiB, which bounds memory by the file's size
// however often its lists name the same bytes; and never more than 256 MiB, which a sparse file of
// any size cannot pass. A model of 100,000 vertices with ten 1024 x 1024 textures takes about
// 60 MiB.
inline constexpr AllowanceRule kQV4LoadAllowance{8, int64_t{16} << 20, int64_t{256} << 20};

// Failure lines a load repeats per texture record or vertex set: a damaged file may hold millions.
inline constexpr int64_t kQV4FailureLines = 64;

// Sides above this are refused before any size is computed from them: far beyond the largest
// texture any GL implementation takes, and small enough that 4 x width x height fits 64 bits.
inline constexpr int64_t kQV4MaxTextureSide = int64_t{1} << 16;

// What one generated texture costs beyond its pixels: the driver's texture object and the
// texture manager's record of it, as a load's allowance counts them.
inline constexpr int64_t kQV4TextureObjectBytes = 2048;

// One model file's load: its allocation allowance and the failure lines it bounds.
struct QV4Load {
    explicit QV4Load(int64_t fileSize) : allowance(kQV4LoadAllowance.forFile(fileSize)) {}
    LoadAllowance allowance;
    RepeatedLines textureFailures{kQV4FailureLines};
};

// A count of bytes as the 32-bit results report it.
inline int32_t qv4ByteCount(int64_t bytes) {
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}
