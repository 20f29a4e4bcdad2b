#include "Kestrun/RecordReader/RecordReader.h"

#include <fcntl.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The buffer of a file held in pieces. Shared bytes count as users of every piece they reach. While
// the reader holds the buffer, the pieces that lay wholly inside shared bytes go back to the system
// as soon as their last user lets go (their pages dropped, the pieces unread again), and every piece
// with no user goes when the reader asks for it or lets go of the buffer; from then on the pieces
// the shares reach go with the buffer, whole, when the last of them lets go. Given-back bytes are
// poisoned for the address sanitizer, so a read of bytes that no holder keeps is reported. Not for
// more than one thread, as the reader itself.
class RecordReader::HeldPieces {
public:
    HeldPieces(std::unique_ptr<uint8_t[]> bytes, int64_t size, int64_t pieceBytes)
        : bytes_(std::move(bytes)), size_(size), pieceBytes_(pieceBytes),
          read_(static_cast<size_t>(size / pieceBytes + 1), false), users_(read_.size(), 0) {}
    ~HeldPieces() { ASAN_UNPOISON_MEMORY_REGION(bytes_.get(), static_cast<size_t>(size_) + 1); }
    HeldPieces(const HeldPieces&) = delete;
    HeldPieces& operator=(const HeldPieces&) = delete;

    // What shared bytes hold: the buffer, and which of its bytes they are.
    struct Holder {
        std::shared_ptr<HeldPieces> held;
        int64_t at, bytes;
        void operator()(const uint8_t*) const { held->letGo(at, bytes); }
    };

    uint8_t* bytes() const { return bytes_.get(); }
    int64_t pieceBytes() const { return pieceBytes_; }
    int64_t pieces() const { return static_cast<int64_t>(read_.size()); }
    bool isRead(int64_t piece) const { return read_[static_cast<size_t>(piece)]; }
    void markRead(int64_t piece) { read_[static_cast<size_t>(piece)] = true; }
    // Before bytes are read into [at, at + bytes) again.
    void prepare(int64_t at, int64_t bytes) { ASAN_UNPOISON_MEMORY_REGION(bytes_.get() + at, static_cast<size_t>(bytes)); }

    // Shared bytes [at, at + bytes), bytes > 0, taken and let go of.
    void take(int64_t at, int64_t bytes) {
        for (int64_t p = at / pieceBytes_; p <= (at + bytes - 1) / pieceBytes_; ++p) ++users_[static_cast<size_t>(p)];
    }
    void letGo(int64_t at, int64_t bytes) {
        const int64_t first = at / pieceBytes_, last = (at + bytes - 1) / pieceBytes_;
        for (int64_t p = first; p <= last; ++p) --users_[static_cast<size_t>(p)];
        if (!readerHolds_) return;
        // The pieces at either end may hold the walk's next records: they wait for the walk's end.
        const int64_t inside = (at + pieceBytes_ - 1) / pieceBytes_;
        const int64_t insideEnd = at + bytes >= size_ ? last + 1 : (at + bytes) / pieceBytes_;
        if ((insideEnd - inside) * pieceBytes_ >= kGivenBackAtOnce) giveBackUnusedIn(inside, insideEnd);
    }
    // Every piece no shared bytes reach, when they come to kGivenBackAtOnce; with readerLetGo, the
    // reader holds the buffer no more.
    void giveBackUnshared(bool readerLetGo) {
        int64_t unused = 0;
        for (int64_t p = 0; p < pieces(); ++p)
            if (read_[static_cast<size_t>(p)] && users_[static_cast<size_t>(p)] == 0) unused += pieceBytes_;
        if (unused >= kGivenBackAtOnce) giveBackUnusedIn(0, pieces());
        if (readerLetGo) readerHolds_ = false;
    }

    // Pieces go back only this many bytes at a time or more: each giving back is a system call
    // that every thread of the process waits on (over a millisecond on a busy machine), and the
    // next load faults the pages in again. Less than this of what no shared bytes use stays, as a
    // sound map's header piece does.
    static constexpr int64_t kGivenBackAtOnce = int64_t{1} << 20;

private:
    // The read pieces of [first, end) that no shared bytes reach, each run of them at once.
    void giveBackUnusedIn(int64_t first, int64_t end) {
        for (int64_t p = first; p < end;) {
            if (!givenBack(p)) {
                ++p;
                continue;
            }
            int64_t runEnd = p + 1;
            while (runEnd < end && givenBack(runEnd)) ++runEnd;
            dropPages(p, runEnd);
            p = runEnd;
        }
    }
    // Marks the piece unread when it is read and unused.
    bool givenBack(int64_t piece) {
        const size_t p = static_cast<size_t>(piece);
        if (!read_[p] || users_[p] != 0) return false;
        read_[p] = false;
        return true;
    }
    // The pages of pieces [first, end): those wholly inside them, and those they share with a
    // neighbour that is not read either; they read as zero until read again.
    void dropPages(int64_t first, int64_t end) {
        const int64_t from = first * pieceBytes_, to = end == pieces() ? size_ + 1 : end * pieceBytes_;
        ASAN_POISON_MEMORY_REGION(bytes_.get() + from, static_cast<size_t>(to - from));
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto down = [page](uintptr_t at) { return at / page * page; };
        const auto up = [page](uintptr_t at) { return (at + page - 1) / page * page; };
        const uintptr_t buffer = reinterpret_cast<uintptr_t>(bytes_.get());
        uintptr_t low = up(buffer + static_cast<uintptr_t>(from)), high = down(buffer + static_cast<uintptr_t>(to));
        if (first > 0 && !read_[static_cast<size_t>(first - 1)])
            low = std::max(down(buffer + static_cast<uintptr_t>(from)), up(buffer));
        if (end < pieces() && !read_[static_cast<size_t>(end)])
            high = std::min(up(buffer + static_cast<uintptr_t>(to)), down(buffer + static_cast<uintptr_t>(size_) + 1));
        // An advice refused leaves the pages resident, and as they were.
        if (low < high) madvise(reinterpret_cast<void*>(low), high - low, MADV_DONTNEED);
    }

    std::unique_ptr<uint8_t[]> bytes_;
    int64_t size_;
    int64_t pieceBytes_;
    std::vector<bool> read_;
    std::vector<uint32_t> users_;
    bool readerHolds_ = true;
};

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
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(size_) + 1]);   // never cleared: a byte is read before it is handed out
    if (!bytes) return false;
    std::shared_ptr<HeldPieces> held;
    try {
        held = std::make_shared<HeldPieces>(std::move(bytes), size_, pieceBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (pieces_) pieces_->giveBackUnshared(true);
    pieces_ = std::move(held);
    window_.clear();
    window_.shrink_to_fit();
    return true;
}

void RecordReader::releaseUnsharedPieces() {
    if (pieces_) pieces_->giveBackUnshared(false);
}

void RecordReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    fileReads_ = FileReads::Windowed;
    window_.clear();
    window_.shrink_to_fit();
    windowStart_ = 0;
    if (pieces_) pieces_->giveBackUnshared(true);
    pieces_.reset();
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
        if (got > 0) std::memcpy(dest, pieces_->bytes() + position_, static_cast<size_t>(got));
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
    HeldPieces& held = *pieces_;
    const int64_t pieces = held.pieces(), pieceBytes = held.pieceBytes();
    for (int64_t piece = at / pieceBytes; piece * pieceBytes < at + bytes; ++piece) {
        if (held.isRead(piece)) continue;
        // The unread pieces the read reaches; a read that goes on from a held piece takes every
        // unread piece up to the next held one as well, so a walk costs a few system calls, not
        // one a piece.
        int64_t end = piece + 1;
        const int64_t reached = (at + bytes + pieceBytes - 1) / pieceBytes;
        const bool goesOn = piece > 0 && held.isRead(piece - 1);
        while (end < pieces && !held.isRead(end) && (goesOn || end < reached)) ++end;
        const int64_t start = piece * pieceBytes;
        const int64_t want = (end * pieceBytes < size_ ? end * pieceBytes : size_) - start;
        held.prepare(start, want);
        const int64_t filled = preadFully(fd_, held.bytes() + start, want, start, &lastError_);
        if (filled < want) {
            // The file is shorter now than when it was opened: what arrived is handed out, the
            // pieces are read again by the next read that reaches them.
            const int64_t arrived = start + filled - at;
            lastCount_ = arrived <= 0 ? 0 : arrived < bytes ? arrived : bytes;
            if (lastError_ == 0) lastError_ = EIO;
            return false;
        }
        for (; piece < end; ++piece) held.markRead(piece);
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
    if (pieces_) return bytes == 0 || readPieces(position_, bytes) ? pieces_->bytes() + position_ : nullptr;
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
    if (bytes == 0) return std::shared_ptr<const uint8_t>(pieces_, bytesHere);   // reaches no piece
    pieces_->take(position_, bytes);
    // Should the count's block not be had, the pieces are let go of again before the throw.
    return std::shared_ptr<const uint8_t>(bytesHere, HeldPieces::Holder{pieces_, position_, bytes});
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
