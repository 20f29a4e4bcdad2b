#pragma once
// The record reader's surface over a gzip stream, for the compressed archive directory. A gzip
// stream has no size known up front, so only forward reads are offered; a short or failed read
// is a failure the caller logs, never garbage.
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"

class GzRecordReader : public RecordReads<GzRecordReader> {
public:
    GzRecordReader() = default;
    ~GzRecordReader();
    GzRecordReader(const GzRecordReader&) = delete;
    GzRecordReader& operator=(const GzRecordReader&) = delete;

    bool open(const char* path);
    void close();
    bool isOpen() const { return stream_ != nullptr; }

    // The decompressed bytes delivered, or a negative count when the stream failed.
    int64_t readBytes(void* dest, int64_t bytes);

    // Decompressed bytes read so far.
    int64_t tell() const { return position_; }
    int64_t lastCount() const { return lastCount_; }
    int lastError() const { return lastError_; }
    const char* lastErrorText() const;

private:
    void* stream_ = nullptr;   // gzFile
    int64_t position_ = 0;
    int64_t lastCount_ = 0;
    int lastError_ = 0;
    int gzError_ = 0;
};
