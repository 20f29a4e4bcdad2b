#include "Kestrun/RecordReader/RecordReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace {
const uint8_t kEmpty = 0;

std::atomic<int64_t> g_readCalls{0};
std::atomic<int64_t> g_readBytes{0};

// Reads up to want bytes of fd from at into into, through interruptions; the bytes read, fewer
// when the file ends first or fails (*error then set to its errno).
int64_t preadFully(int fd, uint8_t* into, int64_t want, int64_t at, int* error) {
    int64_t filled = 0;
    while (filled < want) {
        const ssize_t n = pread(fd, into + filled, static_cast<size_t>(want - filled), static_cast<off_t>(at + filled));
        g_readCalls.fetch_add(1, std::memory_order_relaxed);
        if (n > 0) g_readBytes.fetch_add(n, std::memory_order_relaxed);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) *error = errno;
            break;
        }
        filled += n;
    }
    return filled;
}
}

int openRegularFile(const char* path, int64_t* size, int* error) {
    *size = 0;
    if (!path) {
        *error = EINVAL;
        return -1;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) != 0) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = S_ISDIR(status.st_mode) ? EISDIR : RecordReader::kErrorNotRegularFile;
        ::close(fd);
        return -1;
    }
    *size = static_cast<int64_t>(status.st_size);
    *error = 0;
    return fd;
}

const char* openErrorText(int error) {
    if (error == RecordReader::kErrorNotRegularFile) return "not a regular file";
    return std::strerror(error);
}

std::FILE* openRegularStream(const char* path, bool forWriting, int* error) {
    int fd = -1;
    if (!forWriting) {
        int64_t size = 0;
        fd = openRegularFile(path, &size, error);
    } else if (!path) {
        *error = EINVAL;
    } else {
        // O_NONBLOCK: a FIFO without a reader (or a device without its device) fails at once with
        // ENXIO instead of waiting; one with a reader opens and is refused below. Only a file the
        // check kept is emptied.
        fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            *error = errno == ENXIO ? RecordReader::kErrorNotRegularFile : errno;
        } else {
            struct stat status;
            int fault = 0;
            if (fstat(fd, &status) != 0) fault = errno;
            else if (!S_ISREG(status.st_mode)) fault = RecordReader::kErrorNotRegularFile;
            else if (ftruncate(fd, 0) != 0) fault = errno;
            if (fault != 0) {
                *error = fault;
                ::close(fd);
                fd = -1;
            }
        }
    }
    if (fd < 0) return nullptr;
    std::FILE* stream = fdopen(fd, forWriting ? "w" : "r");
    if (!stream) {
        *error = errno;
        ::close(fd);
        return nullptr;
    }
    *error = 0;
    return stream;
}

RecordReader::~RecordReader() { close(); }

RecordReader::FileReadCounts RecordReader::fileReadCounts() {
    FileReadCounts counts;
    counts.calls = g_readCalls.load(std::memory_order_relaxed);
    counts.bytes = g_readBytes.load(std::memory_order_relaxed);
    return counts;
}

bool RecordReader::open(const char* path, FileReads reads) {
    close();
    lastCount_ = 0;
    lastError_ = 0;
    int64_t size = 0;
    const int fd = openRegularFile(path, &size, &lastError_);
    if (fd < 0) return false;
    fd_ = fd;
    fileReads_ = reads;
    size_ = size;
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
    memory_ = data ? static_cast<const uint8_t*>(data) : &kEmpty;
    size_ = static_cast<int64_t>(size);
    position_ = 0;
    return true;
}

bool RecordReader::holdInPieces(int64_t pieceBytes) {
    if (fd_ < 0 || pieceBytes <= 0) return false;
    const int64_t pieces = size_ / pieceBytes + 1;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(size_) + 1]);   // never cleared: a byte is read before it is handed out
    if (!bytes) return false;
    try {
        pieceRead_.assign(static_cast<size_t>(pieces), false);
        pieces_ = std::shared_ptr<uint8_t[]>(std::move(bytes));
    } catch (const std::bad_alloc&) {
        pieceRead_.clear();
        return false;
    }
    pieceBytes_ = pieceBytes;
    window_.clear();
    window_.shrink_to_fit();
    return true;
}

void RecordReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    fileReads_ = FileReads::Windowed;
    window_.clear();
    window_.shrink_to_fit();
    windowStart_ = 0;
    pieces_.reset();
    pieceRead_.clear();
    pieceRead_.shrink_to_fit();
    pieceBytes_ = 0;
    memory_ = nullptr;
    size_ = 0;
    position_ = 0;
}

bool RecordReader::seek(int64_t at) {
    // A failed seek reads nothing: a log line after it must not show the previous read's count.
    lastCount_ = 0;
    if (!isOpen() || at < 0 || at > size_) {
        lastError_ = EINVAL;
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
    int64_t got = available > 0 ? available : 0;
    if (memory_) {
        if (got > 0) std::memcpy(dest, memory_ + position_, static_cast<size_t>(got));
        lastError_ = got == wanted ? 0 : EIO;   // short only where the data end first
    } else if (pieces_) {
        if (got > 0 && !readPieces(position_, got)) {
            got = lastCount_;   // what arrived before the file gave out; lastError_ says why
        } else {
            lastError_ = got == wanted ? 0 : EIO;
        }
        if (got > 0) std::memcpy(dest, pieces_.get() + position_, static_cast<size_t>(got));
    } else if (got > 0 && !readFromFile(static_cast<uint8_t*>(dest), got)) {
        got = lastCount_;   // what arrived before the file gave out; lastError_ says why
    } else {
        lastError_ = got == wanted ? 0 : EIO;
    }
    position_ += got;
    lastCount_ = got;
    return got;
}

bool RecordReader::readPieces(int64_t at, int64_t bytes) {
    lastError_ = 0;
    const int64_t pieces = static_cast<int64_t>(pieceRead_.size());
    for (int64_t piece = at / pieceBytes_; piece * pieceBytes_ < at + bytes; ++piece) {
        if (pieceRead_[static_cast<size_t>(piece)]) continue;
        // The unread pieces the read reaches; a read that goes on from a held piece takes every
        // unread piece up to the next held one as well, so a walk costs a few system calls, not
        // one a piece.
        int64_t end = piece + 1;
        const int64_t reached = (at + bytes + pieceBytes_ - 1) / pieceBytes_;
        const bool goesOn = piece > 0 && pieceRead_[static_cast<size_t>(piece - 1)];
        while (end < pieces && !pieceRead_[static_cast<size_t>(end)] && (goesOn || end < reached)) ++end;
        const int64_t start = piece * pieceBytes_;
        const int64_t want = (end * pieceBytes_ < size_ ? end * pieceBytes_ : size_) - start;
        const int64_t filled = preadFully(fd_, pieces_.get() + start, want, start, &lastError_);
        if (filled < want) {
            // The file is shorter now than when it was opened: what arrived is handed out, the
            // pieces are read again by the next read that reaches them.
            const int64_t arrived = start + filled - at;
            lastCount_ = arrived <= 0 ? 0 : arrived < bytes ? arrived : bytes;
            if (lastError_ == 0) lastError_ = EIO;
            return false;
        }
        for (; piece < end; ++piece) pieceRead_[static_cast<size_t>(piece)] = true;
        --piece;
    }
    return true;
}

const uint8_t* RecordReader::view(int64_t bytes) {
    lastCount_ = 0;
    lastError_ = 0;
    if (!isOpen() || !fitsHere(bytes, 1) || (!memory_ && !pieces_ && bytes > kWindowSize)) {
        lastError_ = kErrorDoesNotFit;
        return nullptr;
    }
    if (memory_) return memory_ + position_;
    if (pieces_) return bytes == 0 || readPieces(position_, bytes) ? pieces_.get() + position_ : nullptr;
    const int64_t held = windowStart_ + static_cast<int64_t>(window_.size()) - position_;
    if (position_ < windowStart_ || held < bytes) {
        if (!fillWindow(position_, bytes) || static_cast<int64_t>(window_.size()) < bytes) {
            lastCount_ = static_cast<int64_t>(window_.size()) < bytes ? static_cast<int64_t>(window_.size()) : bytes;
            if (lastError_ == 0) lastError_ = EIO;
            return nullptr;
        }
    }
    return window_.data() + (position_ - windowStart_);
}

std::shared_ptr<const uint8_t> RecordReader::share(int64_t bytes) {
    if (!pieces_) return nullptr;
    const uint8_t* bytesHere = view(bytes);
    if (!bytesHere) return nullptr;
    return std::shared_ptr<const uint8_t>(pieces_, bytesHere);
}

bool RecordReader::fillWindow(int64_t at, int64_t bytes) {
    const int64_t want = fileReads_ == FileReads::AsAsked ? bytes : kWindowSize;
    window_.resize(static_cast<size_t>(want));
    windowStart_ = at;
    const int64_t filled = preadFully(fd_, window_.data(), want, at, &lastError_);
    window_.resize(static_cast<size_t>(filled));
    return filled > 0;
}

bool RecordReader::readFromFile(uint8_t* dest, int64_t bytes) {
    lastError_ = 0;
    int64_t done = 0;
    while (done < bytes) {
        const int64_t at = position_ + done;
        const int64_t inWindow = windowStart_ + static_cast<int64_t>(window_.size()) - at;
        if (at >= windowStart_ && inWindow > 0) {
            const int64_t n = inWindow < bytes - done ? inWindow : bytes - done;
            std::memcpy(dest + done, window_.data() + (at - windowStart_), static_cast<size_t>(n));
            done += n;
            continue;
        }
        // A large read goes straight to its destination; a small one refills the window there.
        if (fileReads_ == FileReads::Windowed && bytes - done < kWindowSize) {
            if (!fillWindow(at, bytes - done)) break;
            continue;
        }
        const int64_t want = bytes - done;
        const int64_t filled = preadFully(fd_, dest + done, want, at, &lastError_);
        done += filled;
        if (filled < want) break;
    }
    if (done == bytes) return true;
    lastCount_ = done;
    if (lastError_ == 0) lastError_ = EIO;   // the file is shorter now than when it was opened
    return false;
}

const char* RecordReader::lastErrorText() const {
    if (lastError_ == kErrorDoesNotFit) return "the count does not fit the data";
    if (lastError_ == EIO) return "the data end before the record does";
    return openErrorText(lastError_);
}
