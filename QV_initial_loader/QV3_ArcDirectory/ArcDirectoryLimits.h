#pragma once
// The bounds of the archive directory's reader: a directory lists the game's archives, a few
// hundred names in a few KB.
#include <cstdint>

// Whatever its counts say, one directory holds at most this many sections and file entries
// together (so at most that many listing lines) and at most this many decompressed bytes: a small
// gzip file can expand a thousandfold.
inline constexpr int32_t kMaxArcRecords = 16384;
inline constexpr int64_t kMaxArcDirectoryBytes = int64_t{4} << 20;
