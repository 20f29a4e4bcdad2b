#pragma once
// The bounds of an edition-2 model's load.
#include <cstdint>

#include "Kestrun/RecordReader/LoadAllowance.h"
#include "QV_initial_loader/QV2_Loader/QV2Limits.h"

// What one model load may read into memory: the rule of every edition-2 file's load
// (QV2Limits.h), three times the file and 8 MiB, at most 128 MiB.
inline constexpr AllowanceRule kQV2ModelAllowance = kQV2ReadAllowance;

// Each primitive reads its fixed headers from its own start, so the next one lies at least this
// far behind it: the least a primitive of the set's walk claims of the file.
inline constexpr int64_t kQV2PrimFixedBytes = 128;

// A count of bytes as the 32-bit results report it.
inline int32_t qv2ModelByteCount(int64_t bytes) {
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}
