#include "Kestrun/RecordReader/GzRecordReader.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstring>

GzRecordReader::~GzRecordReader() { close(); }

bool GzRecordReader::open(const char* path) {
    close();
    lastCount_ = 0;
    lastError_ = 0;
    gzError_ = 0;
    int64_t size = 0;
    const int fd = openRegularFile(path, &size, &lastError_);
    if (fd < 0) return false;
    errno = 0;
    gzFile stream = gzdopen(fd, "rb");
    if (!stream) {
        lastError_ = errno ? errno : ENOMEM;
        ::close(fd);
        return false;
    }
    stream_ = stream;
    position_ = 0;
    return true;
}

void GzRecordReader::close() {
    if (stream_) gzclose(static_cast<gzFile>(stream_));
    stream_ = nullptr;
    position_ = 0;
}

int64_t GzRecordReader::readBytes(void* dest, int64_t bytes) {
    lastCount_ = 0;
    gzError_ = 0;
    if (!stream_ || !dest || bytes < 0 || bytes > INT_MAX) {
        lastError_ = EINVAL;
        return -1;
    }
    const int got = gzread(static_cast<gzFile>(stream_), dest, static_cast<unsigned>(bytes));
    if (got < 0) {
        gzerror(static_cast<gzFile>(stream_), &gzError_);
        lastError_ = gzError_ == Z_ERRNO ? errno : EIO;
        return got;
    }
    position_ += got;
    lastCount_ = got;
    lastError_ = got == bytes ? 0 : EIO;
    return got;
}

const char* GzRecordReader::lastErrorText() const {
    if (gzError_ != 0 && gzError_ != Z_ERRNO) return zError(gzError_);
    if (lastError_ == EIO) return "the stream ends before the record does";
    return openErrorText(lastError_);
}
