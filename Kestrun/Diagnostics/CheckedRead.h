#pragma once
// The format readers' guarded read. Header code: each module that includes it logs through its
// own writer state.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The lines of the limits come with the guarded read.
#include "Kestrun/Diagnostics/LimitLines.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/TableRead.h"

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

// The same at an absolute position; a position outside the data reads nothing.
static inline int32_t checkedReadAt(void* dest, uint32_t size, RecordReader& in, int64_t at, const char* context,
                                    int level) {
    if (!in.seek(at)) {
        logMessage(level, "%s (%ld of %ld read ) - REASON: %s", context, 0L, static_cast<long>(size), in.lastErrorText());
        return -1;
    }
    return checkedRead(dest, size, in, context, level);
}
