#pragma once
// The bounds of the archive directory's reader: a directory lists the game's archives, a few
// hundred names in a few KB.
#include <cstdint>

#include "Kestrun/RecordReader/LoadAllowance.h"

// Whatever its counts say, one directory holds at most this many sections and file entries
// together (so at most that many listing lines) and at most this many bytes of their names: a
// small gzip file can expand a thousandfold. With the 8-byte heads of its records that bounds
// what a load decompresses too.
inline constexpr int32_t kMaxArcRecords = 16384;
inline constexpr int64_t kMaxArcDirectoryNameBytes = int64_t{4} << 20;

// What one directory load may still take: records, and bytes of their names.
struct ArcDirectoryAllowance {
    LoadAllowance records{kMaxArcRecords};
    LoadAllowance nameBytes{kMaxArcDirectoryNameBytes};
};
