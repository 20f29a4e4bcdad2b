#pragma once
// The dump files the readers write into the working directory on request. Header code: each
// module logs through its own writer state.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"

// Created or emptied; a name that already stands for a FIFO or a device is refused without
// blocking. nullptr with *error set.
static inline std::FILE* openDumpFile(const char* path, int* error) {
    return openRegularStream(path, true, error);
}

// Closes a dump. Buffered writes fail only when flushed, so a dump the disk cut short shows in
// the stream's error flag or at the close: either is logged once, at the dump's own level.
static inline bool closeDumpFile(std::FILE* file, const char* path, int level, const char* who) {
    const bool writeFailed = std::ferror(file) != 0;
    const int writeError = errno;
    errno = 0;
    const bool closeFailed = std::fclose(file) != 0;
    if (!writeFailed && !closeFailed) return true;
    const int cause = closeFailed && errno != 0 ? errno : writeError;
    logMessage(level, "%s - ERROR: Unable to write '%s' - %s", who, path, std::strerror(cause));
    return false;
}
