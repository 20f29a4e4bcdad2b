#pragma once
// The one bounds-checked reader every format loader reads through. It knows the size of what it
// reads, seeks only absolutely, answers whether count x size bytes fit before anything is
// allocated, and keeps the last count and error for the caller to log in its own module: it never
// logs itself. Records are fixed-width little-endian and byte-packed; the host must be too.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "records are read as they lie on disk");

// Opens path for reading without blocking (a FIFO or device named like a data file must not stall
// the viewer) and refuses anything but a regular file before a byte is read. The descriptor, or -1
// with *error set (errno, or RecordReader::kErrorNotRegularFile); *size gets the file's size.
int openRegularFile(const char* path, int64_t* size, int* error);
// The text of an error that openRegularFile or openRegularStream gave.
const char* openErrorText(int error);
// A stdio stream on a regular file, for files read or written whole as text (the configuration).
// Reading: as openRegularFile. Writing: the file is created or emptied; an existing FIFO, device or
// directory of that name is refused without blocking (an open for writing waits for a FIFO's
// reader). nullptr with *error set.
std::FILE* openRegularStream(const char* path, bool forWriting, int* error);

// The whole-or-nothing record reads, the same over every source: Source supplies
// readBytes(dest, bytes), which returns the bytes delivered.
template <class Source>
class RecordReads {
public:
    // True only when every byte arrived.
    bool readExact(void* dest, int64_t bytes) {
        return bytes >= 0 && static_cast<Source*>(this)->readBytes(dest, bytes) == bytes;
    }
    template <class R>
    bool read(R& record) {
        static_assert(std::is_trivially_copyable_v<R>, "records are plain bytes");
        return readExact(&record, static_cast<int64_t>(sizeof(R)));
    }
};

class RecordReader : public RecordReads<RecordReader> {
public:
    RecordReader() = default;
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // How a file is read. Windowed: through a window of its bytes, so a walk that seeks back and
    // forth within the window reads nothing again. AsAsked: each read takes from the file exactly
    // the bytes asked for, in one system call, for a walk that reads headers and seeks over the
    // large parts between them (a window would read those parts too).
    enum class FileReads { Windowed, AsAsked };
    // A regular file; a sparse or huge file costs only what is really read. False with lastError()
    // set when it cannot be opened or is no regular file.
    bool open(const char* path, FileReads reads = FileReads::Windowed);
    // The caller's bytes, which must outlive the reader (tests and fuzz targets read this way).
    bool openMemory(const void* data, size_t size);
    // An open file from now on held in memory piece by piece: each piece of pieceBytes is read the
    // first time a read reaches it, into its place in a buffer of the file's size, and never again.
    // A read that jumps to unread pieces reads those it reaches; one that goes on from a held piece
    // reads, in the same system call, every unread piece up to the next held one or the end. A
    // walk that skips a part of a file (and goes on behind it) does not read that part, one that
    // goes back and forth reads no byte twice, and a sequential walk costs a few system calls. For
    // files a walk reads much of; false, leaving the reader as it was, when the memory cannot be
    // had or the reader holds no file.
    bool holdInPieces(int64_t pieceBytes);
    void close();
    bool isOpen() const { return memory_ != nullptr || fd_ >= 0; }

    int64_t size() const { return size_; }
    int64_t tell() const { return position_; }
    int64_t remaining() const { return size_ - position_; }

    // Absolute; false (position unchanged, lastCount 0, lastError EINVAL) outside [0, size].
    bool seek(int64_t at);

    // Whether count records of `each` bytes lie wholly inside the data from `at`: by division,
    // so no product can overflow. Negative counts and offsets never fit.
    bool fits(int64_t at, int64_t count, int64_t each) const {
        return at >= 0 && at <= size_ && count >= 0 && each > 0 && count <= (size_ - at) / each;
    }
    bool fitsHere(int64_t count, int64_t each) const { return fits(position_, count, each); }

    // Reads up to `bytes` bytes; the number read (== bytes when whole). A short read reads what
    // there is, zero-fills nothing and sets lastError (EIO past the end, or the read's errno).
    int64_t readBytes(void* dest, int64_t bytes);

    template <class R>
    bool readAt(int64_t at, R& record) { return seek(at) && read(record); }

    // The next `bytes` bytes in place, for a caller that takes them as they lie instead of copying
    // them out first; the position stays. A windowed file reader reads them into its window when it
    // does not hold them there, so for it bytes may be at most kWindowSize. Null when they do not lie
    // in the data (lastError() kErrorDoesNotFit) or the file gave less (as for a read). Valid up to
    // the next call of the reader, or until shared bytes (below) are let go of.
    const uint8_t* view(int64_t bytes);
    // The same bytes of a file held in pieces, kept by whoever holds the result however long the
    // reader lives; the position stays. Null for another source, or where view() is null. The
    // pieces they lie in stay while any of their holders does: the pieces that no shared bytes
    // reach go back to the system when the reader closes or gives back its unshared pieces, and
    // the pieces wholly inside shared bytes as soon as their last holder lets go of them; either
    // when they come to 1 MiB or more.
    std::shared_ptr<const uint8_t> share(int64_t bytes);
    // Of a file held in pieces, gives back to the system the pieces read that no shared bytes
    // reach, when they come to 1 MiB or more; a later read that reaches one reads it again. For a
    // walk that has ended but whose reader stays open.
    void releaseUnsharedPieces();

    // count records into out, sized only after fits() agreed; false leaves out empty.
    template <class R, class Allocator>
    bool readArray(std::vector<R, Allocator>& out, int64_t count) {
        static_assert(std::is_trivially_copyable_v<R>, "records are plain bytes");
        out.clear();
        if (!fitsHere(count, static_cast<int64_t>(sizeof(R)))) {
            lastCount_ = 0;
            lastError_ = kErrorDoesNotFit;
            return false;
        }
        out.resize(static_cast<size_t>(count));
        if (count == 0) return true;
        if (!readExact(out.data(), count * static_cast<int64_t>(sizeof(R)))) {
            out.clear();
            return false;
        }
        return true;
    }

    int64_t lastCount() const { return lastCount_; }
    int lastError() const { return lastError_; }
    // Text of the last error, for the "REASON: " of a log line.
    const char* lastErrorText() const;

    // lastError() of a request that does not fit the data.
    static constexpr int kErrorDoesNotFit = -2;
    // lastError() of an open that found a FIFO, a device or a socket.
    static constexpr int kErrorNotRegularFile = -3;

    // The window of a file reader.
    static constexpr int64_t kWindowSize = 64 * 1024;

    // What the file readers of this process asked of the system so far: read calls (a call that
    // found the end counts too) and the bytes they delivered. For tests and benchmarks that hold
    // a walk to the bytes it needs.
    struct FileReadCounts {
        int64_t calls = 0;
        int64_t bytes = 0;
    };
    static FileReadCounts fileReadCounts();

private:
    // Copies from the file through the window; false when the file gave less (it shrank, or failed).
    bool readFromFile(uint8_t* dest, int64_t bytes);
    // Fills the window with the file's bytes from at (at least bytes of them, a whole window when
    // windowed); false when none arrived.
    bool fillWindow(int64_t at, int64_t bytes);
    // Reads every piece [at, at + bytes) touches that was not read yet; false when the file gave
    // less, lastCount_ then the bytes from at that did arrive.
    bool readPieces(int64_t at, int64_t bytes);

    // The file's buffer, what of it was read and what shared bytes reach (RecordReader.cpp).
    class HeldPieces;

    int fd_ = -1;
    FileReads fileReads_ = FileReads::Windowed;
    std::vector<uint8_t> window_;   // bytes [windowStart_, windowStart_ + window_.size()) of the file
    int64_t windowStart_ = 0;
    std::shared_ptr<HeldPieces> pieces_;
    const uint8_t* memory_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
    int64_t lastCount_ = 0;
    int lastError_ = 0;
};
