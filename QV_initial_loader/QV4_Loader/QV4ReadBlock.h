#pragma once
// The edition-4 readers' guarded block reads: a count from the file is refused when negative or
// when count x record size passes the bytes left from the block's position, before anything is
// allocated; a refused or short read is logged with the block's own context text.
#include <cstdint>
#include <vector>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"

static inline void qv4LogRefusedBlock(const char* context, const RecordReader& in, int64_t at, int64_t count,
                                      int64_t each) {
    const int64_t left = at >= 0 && at <= in.size() ? in.size() - at : 0;
    logMessage(1, "%s - ERROR: %ld records of %ld bytes at offset %ld pass the %ld bytes left", context,
               static_cast<long>(count), static_cast<long>(each), static_cast<long>(at), static_cast<long>(left));
}

// A zero count reads nothing wherever its offset points, as a zero-byte read always succeeded.
template <class T>
static inline bool qv4ReadBlock(RecordReader& in, int64_t at, int64_t count, std::vector<T>& out,
                                const char* context) {
    out.clear();
    if (count == 0) return true;
    const int64_t each = static_cast<int64_t>(sizeof(T));
    if (!in.fits(at, count, each)) {
        qv4LogRefusedBlock(context, in, at, count, each);
        return false;
    }
    if (!in.seek(at) || !in.readArray(out, count)) {
        logMessage(1, "%s (%ld of %ld read ) - REASON: %s", context, static_cast<long>(in.lastCount()),
                   static_cast<long>(count * each), in.lastErrorText());
        return false;
    }
    return true;
}

// A fixed-size read at an absolute position.
static inline bool qv4ReadFixed(RecordReader& in, int64_t at, void* dest, uint32_t size, const char* context) {
    if (!in.seek(at)) {
        logMessage(1, "%s (%ld of %ld read ) - REASON: %s", context, 0L, static_cast<long>(size), in.lastErrorText());
        return false;
    }
    return checkedRead(dest, size, in, context, 1) != -1;
}
