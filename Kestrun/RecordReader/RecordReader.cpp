#include "Kestrun/RecordReader/RecordReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

RecordReader::~RecordReader() { close(); }

bool RecordReader::open(const char* path) {
    close();
    lastCount_ = 0;
    lastError_ = 0;
    if (!path) {
        lastError_ = EINVAL;
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        lastError_ = errno;
        return false;
    }
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        // A directory opens on Linux; it is no data file.
        lastError_ = S_ISDIR(status.st_mode) ? EISDIR : errno;
        std::fclose(file);
        return false;
    }
    file_ = file;
    size_ = static_cast<int64_t>(status.st_size);
    position_ = 0;
    return true;
}

bool RecordReader::openMemory(const void* data, size_t size) {
    close();
    lastCount_ = 0;
    lastError_ = 0;
    if (!data && size != 0) {
        lastError_ = EINVAL;
        return false;
    }
    static const uint8_t kEmpty = 0;
    memory_ = data ? static_cast<const uint8_t*>(data) : &kEmpty;
    size_ = static_cast<int64_t>(size);
    position_ = 0;
    return true;
}

void RecordReader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    memory_ = nullptr;
    size_ = 0;
    position_ = 0;
}

bool RecordReader::seek(int64_t at) {
    if (!isOpen() || at < 0 || at > size_) {
        lastError_ = EINVAL;
        return false;
    }
    if (file_ && fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0) {
        lastError_ = errno;
        return false;
    }
    position_ = at;
    return true;
}

int64_t RecordReader::readBytes(void* dest, int64_t bytes) {
    lastCount_ = 0;
    if (!isOpen() || !dest || bytes < 0) {
        lastError_ = EINVAL;
        return 0;
    }
    const int64_t wanted = bytes;
    const int64_t available = remaining() < wanted ? remaining() : wanted;
    int64_t got = 0;
    if (memory_) {
        if (available > 0) std::memcpy(dest, memory_ + position_, static_cast<size_t>(available));
        got = available;
    } else if (available > 0) {
        errno = 0;
        got = static_cast<int64_t>(std::fread(dest, 1, static_cast<size_t>(available), file_));
        if (got < available) lastError_ = errno ? errno : EIO;
    }
    position_ += got;
    lastCount_ = got;
    if (got == wanted) {
        lastError_ = 0;
    } else if (got == available) {
        lastError_ = EIO;   // the data ended first
    }
    return got;
}

const char* RecordReader::lastErrorText() const {
    if (lastError_ == kErrorDoesNotFit) return "the count does not fit the data";
    if (lastError_ == EIO) return "the data end before the record does";
    return std::strerror(lastError_);
}
