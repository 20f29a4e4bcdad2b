#pragma once
// The bounds of the edition-3 archive readers, each far above what a sound archive holds: the
// index one operation reads and what one viewer action in an archive repeats.
#include <cstdint>

// Every operation reads the whole index again, so its size is bounded whatever the file holds
// (a sparse file can back any count): 16 MiB of records, far above the few thousand items of an
// archive.
inline constexpr int32_t kMaxArcIndexRecords = 1 << 20;

// The index warnings all reads of one action write together: a sound archive's empty slots,
// warned of on every read, write a few thousand at most.
inline constexpr int64_t kMaxArcIndexWarnings = 65536;
// Tries of one action whose record names an item a try already had: a sound archive's records
// each name their own item, and its empty slots are a few.
inline constexpr int64_t kMaxRepeatedItemTries = 4096;
