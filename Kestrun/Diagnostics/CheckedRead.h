#pragma once
// The format readers' guarded read. Header code: each module that includes it logs through its
// own writer state.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"

// Reads size bytes into dest; the count on success (0 for a size of 0), -1 after logging a null
// destination or a short read at `level`, headed by `context`.
static inline int32_t checkedRead(void* dest, uint32_t size, FILE* file, const char* context, int level) {
    if (!dest) {
        logMessage(level, "%s - TERMINAL ERROR: Passed Null as fread destination", context);
        return -1;
    }
    const size_t n = std::fread(dest, 1, size, file);
    if (n == size) return static_cast<int32_t>(n);
    logMessage(level, "%s (%ld of %ld read ) - REASON: %s", context, static_cast<long>(n),
               static_cast<long>(size), std::strerror(errno));
    return -1;
}

// The same guarded read through the shared record reader, with the same messages.
static inline int32_t checkedRead(void* dest, uint32_t size, RecordReader& in, const char* context, int level) {
    if (!dest) {
        logMessage(level, "%s - TERMINAL ERROR: Passed Null as fread destination", context);
        return -1;
    }
    const int64_t n = in.readBytes(dest, size);
    if (n == static_cast<int64_t>(size)) return static_cast<int32_t>(n);
    logMessage(level, "%s (%ld of %ld read ) - REASON: %s", context, static_cast<long>(n),
               static_cast<long>(size), in.lastErrorText());
    return -1;
}
