// The shared record reader: bounds answered before allocation, whole-or-nothing records, absolute
// seeks, and the same behaviour over a file, a memory buffer and a gzip stream.
#include <gtest/gtest.h>

#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/GzRecordReader.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "tests/support/TempDir.h"

namespace {

#pragma pack(push, 1)
struct sample_record {
    int32_t count;
    int16_t kind;
    uint8_t flag;
};
#pragma pack(pop)
static_assert(sizeof(sample_record) == 7);

const std::string kBytes("\x05\x00\x00\x00\xFE\xFF\x01" "abc", 10);

// A file of `size` bytes that differ from their neighbours, so a read from the wrong place shows;
// its bytes.
std::string writePatternedFile(const char* path, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) % 251);
    qvtest::writeFile(path, bytes);
    return bytes;
}

std::string streamOpenResult(const char* path, bool forWriting) {
    int error = 0;
    std::FILE* stream = openRegularStream(path, forWriting, &error);
    if (!stream) return openErrorText(error);
    std::fclose(stream);
    return "opened";
}

} // namespace

TEST(RecordReader, FitsByDivisionWithoutOverflow) {
    RecordReader in;
    ASSERT_TRUE(in.openMemory(kBytes.data(), kBytes.size()));
    struct Case { int64_t at, count, each; bool fits; };
    const Case cases[] = {
        {0, 10, 1, true},        {0, 11, 1, false},       {10, 0, 16, true},
        {11, 0, 1, false},       {-1, 1, 1, false},       {0, -1, 1, false},
        {0, 1, 0, false},        {3, 1, 7, true},         {4, 1, 7, false},
        {0, INT64_MAX, 16, false}, {2, (int64_t{1} << 62), 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(in.fits(c.at, c.count, c.each), c.fits) << c.at << " " << c.count << " " << c.each;
}

TEST(RecordReader, RecordsAreLittleEndianAndWholeOrNothing) {
    RecordReader in;
    ASSERT_TRUE(in.openMemory(kBytes.data(), kBytes.size()));
    sample_record r{};
    ASSERT_TRUE(in.read(r));
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.kind, -2);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(in.tell(), 7);
    // Three bytes are left: a record of seven is a failure with the count kept for the log line.
    EXPECT_FALSE(in.read(r));
    EXPECT_EQ(in.lastCount(), 3);
    EXPECT_NE(in.lastError(), 0);
    EXPECT_EQ(in.remaining(), 0);
}

TEST(RecordReader, SeeksAreAbsoluteAndBounded) {
    RecordReader in;
    ASSERT_TRUE(in.openMemory(kBytes.data(), kBytes.size()));
    EXPECT_TRUE(in.seek(10));
    EXPECT_FALSE(in.seek(11));
    EXPECT_FALSE(in.seek(-1));
    EXPECT_EQ(in.tell(), 10);
    char c = 0;
    ASSERT_TRUE(in.readAt(8, c));
    EXPECT_EQ(c, 'b');
}

TEST(RecordReader, ArraysAreSizedOnlyWhenTheyFit) {
    RecordReader in;
    ASSERT_TRUE(in.openMemory(kBytes.data(), kBytes.size()));
    std::vector<int16_t> values;
    EXPECT_FALSE(in.readArray(values, int64_t{1} << 40));   // refused before any allocation
    EXPECT_EQ(in.lastError(), RecordReader::kErrorDoesNotFit);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(in.tell(), 0);
    ASSERT_TRUE(in.readArray(values, 5));
    EXPECT_EQ(values[2], -2);
    EXPECT_TRUE(in.readArray(values, 0));
    EXPECT_TRUE(values.empty());
}

TEST(RecordReader, FilesReadLikeMemoryAndDirectoriesAreRefused) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("ten.bin", kBytes);
    RecordReader in;
    ASSERT_TRUE(in.open("ten.bin"));
    EXPECT_EQ(in.size(), 10);
    sample_record r{};
    ASSERT_TRUE(in.readAt(0, r));
    EXPECT_EQ(r.count, 5);
    ASSERT_TRUE(in.seek(8));
    EXPECT_FALSE(in.read(r));
    EXPECT_EQ(in.lastCount(), 2);

    EXPECT_FALSE(in.open("missing.bin"));
    EXPECT_FALSE(in.isOpen());
    EXPECT_STREQ(in.lastErrorText(), "No such file or directory");
    EXPECT_FALSE(in.open("."));
    EXPECT_STREQ(in.lastErrorText(), "Is a directory");
}

// Reads of a file give its bytes wherever they fall: across the window's edge, back before it,
// and in one large read that bypasses it. A reader that reads as asked takes from the file the
// bytes of each read alone, in one call.
TEST(RecordReader, FileReadsGiveTheFilesBytesAnywhere) {
    qvtest::ScopedTempCwd cwd;
    const std::string bytes = writePatternedFile("walk.map", 200000);
    for (RecordReader::FileReads reads : {RecordReader::FileReads::Windowed, RecordReader::FileReads::AsAsked}) {
        const bool asAsked = reads == RecordReader::FileReads::AsAsked;
        RecordReader in;
        ASSERT_TRUE(in.open("walk.map", reads));
        struct Step {
            int64_t at, count;
        };
        const Step steps[] = {{65530, 12}, {10, 7}, {30, 5}, {20, 3}, {65540, 12}, {131070, 4},
                              {1000, 100000}, {65536, 1}, {199990, 10}, {0, 200000}};
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << (asAsked ? "as asked " : "windowed ") << step.at);
            std::string got(static_cast<size_t>(step.count), '\0');
            ASSERT_TRUE(in.seek(step.at));
            const RecordReader::FileReadCounts before = RecordReader::fileReadCounts();
            ASSERT_TRUE(in.readExact(got.data(), step.count));
            const RecordReader::FileReadCounts after = RecordReader::fileReadCounts();
            EXPECT_EQ(got, bytes.substr(static_cast<size_t>(step.at), static_cast<size_t>(step.count)));
            EXPECT_EQ(in.tell(), step.at + step.count);
            if (asAsked) {
                EXPECT_EQ(after.calls - before.calls, 1);
                EXPECT_EQ(after.bytes - before.bytes, step.count);
            }
        }
    }
}

// A file held in pieces gives the file's bytes anywhere and reads each piece once: a read that jumps
// to unread pieces reads those it reaches, one that goes on from a held piece reads every unread
// piece up to the next held one as well. Bytes changed on disk after their piece was read are not
// seen, those of a piece not read yet are.
TEST(RecordReader, AFileHeldInPiecesReadsEachPieceOnceAndReadsAheadOnlyWhereAReadGoesOn) {
    qvtest::ScopedTempCwd cwd;
    const std::string bytes = writePatternedFile("walk.map", 200000);
    RecordReader in;
    ASSERT_TRUE(in.open("walk.map"));
    ASSERT_TRUE(in.holdInPieces(4096));
    const auto readAt = [&](int64_t at, int64_t count) {
        std::string got(static_cast<size_t>(count), '\0');
        EXPECT_TRUE(in.seek(at));
        EXPECT_TRUE(in.readExact(got.data(), count)) << at;
        EXPECT_EQ(in.tell(), at + count);
        return got;
    };
    struct Step {
        int64_t at, count;
    };
    // Pieces (of 4,096 bytes) 0 and 1, 31 and 32, 48; then 2 to 3 going on from 1, and so 2 to 30.
    const Step steps[] = {{4090, 12}, {10, 7}, {131070, 4}, {199990, 10}, {8190, 5000}, {0, 100000}};
    for (const Step& step : steps)
        EXPECT_EQ(readAt(step.at, step.count), bytes.substr(static_cast<size_t>(step.at), static_cast<size_t>(step.count)))
            << step.at;
    const std::string changed(200000, 'z');
    qvtest::writeFile("walk.map", changed);
    struct Seen {
        int64_t at;
        size_t before;   // bytes from the first file, the rest from the changed one
    };
    const Seen seen[] = {
        {50000, 20},    // piece 12, read by the walk
        {120000, 20},   // piece 29, read ahead to the held piece 31
        {131072, 20},   // piece 32, not read again by the read ahead
        {163840, 0},    // piece 40: a jump reads only what it reaches
        {135160, 8},    // pieces 32 and 33, going on to 33 reads 33 to 39
        {184320, 0},    // piece 45, never reached
    };
    for (const Seen& s : seen)
        EXPECT_EQ(readAt(s.at, 20), bytes.substr(static_cast<size_t>(s.at), s.before) +
                                        changed.substr(static_cast<size_t>(s.at) + s.before, 20 - s.before))
            << s.at;
    // A view of held bytes is the bytes; one past the data is refused.
    ASSERT_TRUE(in.seek(8000));
    const uint8_t* view = in.view(30000);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 30000), bytes.substr(8000, 30000));
    EXPECT_EQ(in.tell(), 8000);
    ASSERT_TRUE(in.seek(199000));
    EXPECT_EQ(in.view(1001), nullptr);
    EXPECT_EQ(in.lastError(), RecordReader::kErrorDoesNotFit);
}

// Bytes shared from a file held in pieces stay as they were read after the reader has closed and
// opened another file; other sources share nothing.
TEST(RecordReader, SharedBytesOutliveTheirReader) {
    qvtest::ScopedTempCwd cwd;
    const std::string bytes = writePatternedFile("share.map", 100000);
    writePatternedFile("other.map", 70000);
    RecordReader in;
    ASSERT_TRUE(in.open("share.map"));
    ASSERT_TRUE(in.holdInPieces(4096));
    ASSERT_TRUE(in.seek(5000));
    const std::shared_ptr<const uint8_t> shared = in.share(60000);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(in.tell(), 5000);
    EXPECT_EQ(in.share(95001), nullptr);   // past the data
    in.close();
    ASSERT_TRUE(in.open("other.map"));
    ASSERT_TRUE(in.holdInPieces(4096));
    std::string first(70000, '\0');
    ASSERT_TRUE(in.readExact(first.data(), 70000));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shared.get()), 60000), bytes.substr(5000, 60000));
    RecordReader memory;
    ASSERT_TRUE(memory.openMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(memory.share(10), nullptr);
    RecordReader windowed;
    ASSERT_TRUE(windowed.open("share.map"));
    EXPECT_EQ(windowed.share(10), nullptr);
}

// Whole pages inside [at, at + bytes) that are resident.
int64_t residentPages(const uint8_t* at, int64_t bytes) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(at) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(at) + static_cast<uintptr_t>(bytes)) / page * page;
    std::vector<unsigned char> pages((end - first) / page);
    if (mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0) return -1;
    int64_t resident = 0;
    for (unsigned char p : pages) resident += p & 1;
    return resident;
}

// Of a file held in pieces, what no shared bytes reach goes back to the system, 1 MiB or more at a
// time: the pieces wholly inside shared bytes as soon as those are let go of, every piece no shares
// reach when the reader is asked to give them back; counted in the buffer's resident pages. Bytes given back are read
// again where a read reaches them, shared bytes stay the file's throughout, and after the reader
// closes too.
TEST(RecordReader, PiecesNoSharedBytesReachGoBackToTheSystem) {
    qvtest::ScopedTempCwd cwd;
    constexpr int64_t kPiece = 65536, kSize = 64 * kPiece;
    const std::string bytes = writePatternedFile("held.map", kSize);
    const int64_t pagesPerPiece = kPiece / sysconf(_SC_PAGESIZE);
    RecordReader in;
    ASSERT_TRUE(in.open("held.map"));
    ASSERT_TRUE(in.holdInPieces(kPiece));
    std::string whole(kSize, '\0');
    ASSERT_TRUE(in.readExact(whole.data(), kSize));
    ASSERT_TRUE(in.seek(0));
    const uint8_t* buffer = in.view(1);
    ASSERT_GE(residentPages(buffer, kSize), 64 * pagesPerPiece - 1);
    const auto shareAt = [&](int64_t at, int64_t count) {
        EXPECT_TRUE(in.seek(at));
        return in.share(count);
    };
    std::shared_ptr<const uint8_t> kept = shareAt(100000, 200000);      // pieces 1 to 4
    std::shared_ptr<const uint8_t> failed = shareAt(1000000, 2000000);  // 15 to 45, 16 to 44 wholly
    std::shared_ptr<const uint8_t> again = failed;
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(failed, nullptr);
    failed.reset();
    EXPECT_GE(residentPages(buffer, kSize), 64 * pagesPerPiece - 1) << "a holder is left";
    again.reset();
    EXPECT_EQ(residentPages(buffer + 16 * kPiece, 29 * kPiece), 0) << "wholly inside";
    EXPECT_GE(residentPages(buffer + 15 * kPiece, kPiece), pagesPerPiece - 1) << "the walk's next records may lie there";
    in.releaseUnsharedPieces();
    EXPECT_LE(residentPages(buffer, kSize), 4 * pagesPerPiece + 2);
    EXPECT_GE(residentPages(buffer + kPiece, 4 * kPiece), 4 * pagesPerPiece - 1);
    const auto readAt = [&](int64_t at, int64_t count) {
        std::string got(static_cast<size_t>(count), '\0');
        EXPECT_TRUE(in.seek(at));
        EXPECT_TRUE(in.readExact(got.data(), count));
        return got;
    };
    EXPECT_EQ(readAt(999990, 100000), bytes.substr(999990, 100000));
    EXPECT_EQ(readAt(0, 10), bytes.substr(0, 10));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.get()), 200000), bytes.substr(100000, 200000));
    // The pieces read again (0, 15 and 16) are less than a giving back takes: they stay.
    in.close();
    EXPECT_LE(residentPages(buffer, kSize), 7 * pagesPerPiece + 2);
    EXPECT_GE(residentPages(buffer + 15 * kPiece, 2 * kPiece), 2 * pagesPerPiece - 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.get()), 200000), bytes.substr(100000, 200000));
#if defined(__SANITIZE_ADDRESS__)
    // A byte of a piece given back, read through a pointer no holder keeps.
    const volatile uint8_t* gone = buffer + 30 * kPiece;
    EXPECT_DEATH((void)*gone, "use-after-poison");
#endif
}

// A view gives the bytes at the position in place over every source: a memory reader's own, a
// windowed file's up to its window, a file held in pieces of any length; the position stays.
TEST(RecordReader, AViewIsTheBytesAtThePositionOverEverySource) {
    qvtest::ScopedTempCwd cwd;
    const std::string bytes = writePatternedFile("view.map", 300000);
    struct Case {
        const char* source;
        int64_t at, count;
        bool given;
    } cases[] = {
        {"memory", 70000, 200000, true},
        {"window", 70000, RecordReader::kWindowSize, true},
        {"window", 299000, 1000, true},
        {"window", 70000, RecordReader::kWindowSize + 1, false},
        {"asked", 70000, 20, true},
        {"asked", 299000, 1000, true},
        {"asked", 70000, RecordReader::kWindowSize + 1, false},
        {"pieces", 70000, 200000, true},
        {"memory", 299000, 1001, false},
        {"pieces", 299000, 1001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.at << " " << c.count);
        RecordReader in;
        if (std::string(c.source) == "memory") {
            ASSERT_TRUE(in.openMemory(bytes.data(), bytes.size()));
        } else {
            ASSERT_TRUE(in.open("view.map", std::string(c.source) == "asked" ? RecordReader::FileReads::AsAsked
                                                                              : RecordReader::FileReads::Windowed));
            if (std::string(c.source) == "pieces") {
                ASSERT_TRUE(in.holdInPieces(65536));
            }
            std::string first(10, '\0');
            ASSERT_TRUE(in.readExact(first.data(), 10));   // a window or piece elsewhere first
        }
        ASSERT_TRUE(in.seek(c.at));
        const RecordReader::FileReadCounts before = RecordReader::fileReadCounts();
        const uint8_t* view = in.view(c.count);
        const RecordReader::FileReadCounts after = RecordReader::fileReadCounts();
        EXPECT_EQ(view != nullptr, c.given);
        // A view read as asked takes its own bytes in one call, not a window of them.
        if (std::string(c.source) == "asked" && c.given) {
            EXPECT_EQ(after.calls - before.calls, 1);
            EXPECT_EQ(after.bytes - before.bytes, c.count);
        }
        if (view) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), static_cast<size_t>(c.count)),
                      bytes.substr(static_cast<size_t>(c.at), static_cast<size_t>(c.count)));
        }
        EXPECT_EQ(in.tell(), c.at);
    }
}

// A file cut after it was opened reads what is left, and says the data ended first.
TEST(RecordReader, AFileCutAfterItsOpenReadsWhatIsLeft) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("cut.map", std::string(5000, 'x'));
    RecordReader in;
    ASSERT_TRUE(in.open("cut.map"));
    ASSERT_EQ(truncate("cut.map", 1000), 0);
    char buffer[20];
    ASSERT_TRUE(in.seek(990));
    EXPECT_EQ(in.readBytes(buffer, 20), 10);
    EXPECT_EQ(in.lastCount(), 10);
    EXPECT_STREQ(in.lastErrorText(), "the data end before the record does");
    EXPECT_EQ(in.tell(), 1000);
    // The same read as asked.
    qvtest::writeFile("cut.map", std::string(5000, 'x'));
    ASSERT_TRUE(in.open("cut.map", RecordReader::FileReads::AsAsked));
    ASSERT_EQ(truncate("cut.map", 1000), 0);
    ASSERT_TRUE(in.seek(990));
    EXPECT_EQ(in.readBytes(buffer, 20), 10);
    EXPECT_EQ(in.lastCount(), 10);
    EXPECT_STREQ(in.lastErrorText(), "the data end before the record does");
    EXPECT_EQ(in.tell(), 1000);
    // The same held in pieces: what is left of the piece the read reaches.
    qvtest::writeFile("cut.map", std::string(5000, 'x'));
    ASSERT_TRUE(in.open("cut.map"));
    ASSERT_TRUE(in.holdInPieces(4096));
    ASSERT_EQ(truncate("cut.map", 1000), 0);
    ASSERT_TRUE(in.seek(990));
    EXPECT_EQ(in.readBytes(buffer, 20), 10);
    EXPECT_EQ(in.lastCount(), 10);
    EXPECT_STREQ(in.lastErrorText(), "the data end before the record does");
    EXPECT_EQ(in.tell(), 1000);
}

// A failed step reports its own count, never the previous read's.
TEST(RecordReader, AFailedSeekLeavesNoCountOfTheReadBefore) {
    RecordReader in;
    ASSERT_TRUE(in.openMemory(kBytes.data(), kBytes.size()));
    sample_record r{};
    ASSERT_TRUE(in.read(r));
    EXPECT_EQ(in.lastCount(), 7);
    EXPECT_FALSE(in.seek(11));
    EXPECT_EQ(in.lastCount(), 0);
    EXPECT_EQ(in.tell(), 7);
}

constexpr std::chrono::minutes kOpenHangGuard{2};

// A FIFO named like a data file has no writer: an open that waited for one would stall the viewer.
// Each reader must refuse it at once, with a reason that says what it is.
TEST(RecordReader, NonRegularFilesAreRefusedWithoutBlocking) {
    qvtest::ScopedTempCwd cwd;
    ASSERT_EQ(mkfifo("level.map", 0600), 0);
    struct Opener {
        const char* name;
        std::function<std::string()> open;
    };
    const Opener openers[] = {
        {"file", [] { RecordReader in; return in.open("level.map") ? std::string("opened") : std::string(in.lastErrorText()); }},
        {"gzip", [] { GzRecordReader in; return in.open("level.map") ? std::string("opened") : std::string(in.lastErrorText()); }},
        {"device", [] { RecordReader in; return in.open("/dev/zero") ? std::string("opened") : std::string(in.lastErrorText()); }},
        {"text stream", [] { return streamOpenResult("level.map", false); }},
        {"text stream for writing", [] { return streamOpenResult("level.map", true); }},
        {"device stream for writing", [] { return streamOpenResult("/dev/null", true); }},
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        std::future<std::string> result = std::async(std::launch::async, opener.open);
        // A blocking open waits for a writer for good: one that has not returned in minutes blocks.
        if (result.wait_for(kOpenHangGuard) != std::future_status::ready) {
            ADD_FAILURE() << "hang guard: the open did not return within " << kOpenHangGuard.count() << " min: it blocks";
            // A reader or a writer on the other end lets a blocked open return.
            const int reader = ::open("level.map", O_RDONLY | O_NONBLOCK);
            const int writer = ::open("level.map", O_WRONLY | O_NONBLOCK);
            result.wait();
            if (writer >= 0) ::close(writer);
            if (reader >= 0) ::close(reader);
            continue;
        }
        EXPECT_EQ(result.get(), "not a regular file");
    }
}

TEST(RecordReader, TextStreamsWriteRegularFilesAndRefuseDirectories) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("default.cfg", "a longer text");
    int error = 0;
    std::FILE* out = openRegularStream("default.cfg", true, &error);
    ASSERT_NE(out, nullptr) << openErrorText(error);
    std::fputs("short", out);
    std::fclose(out);
    EXPECT_EQ(qvtest::readFile("default.cfg"), "short");
    ASSERT_EQ(mkdir("folder.cfg", 0700), 0);
    EXPECT_EQ(openRegularStream("folder.cfg", false, &error), nullptr);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(openRegularStream("folder.cfg", true, &error), nullptr);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(openRegularStream("missing/default.cfg", true, &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

// A sparse file far larger than memory opens and reads what it holds: nothing is read up front.
TEST(RecordReader, AHugeSparseFileCostsOnlyThePagesRead) {
    qvtest::ScopedTempCwd cwd;
    const int64_t size = int64_t(1) << 40;
    const int fd = ::open("huge.map", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const bool sized = ftruncate(fd, static_cast<off_t>(size)) == 0 && pwrite(fd, "\x05", 1, size - 7) == 1;
    ::close(fd);
    if (!sized) GTEST_SKIP() << "this file system has no sparse files of that size";
    RecordReader in;
    ASSERT_TRUE(in.open("huge.map")) << in.lastErrorText();
    EXPECT_EQ(in.size(), size);
    sample_record r{};
    ASSERT_TRUE(in.readAt(size - 7, r));
    EXPECT_EQ(r.count, 5);
    EXPECT_TRUE(in.readAt(size / 2, r));
    EXPECT_EQ(r.count, 0);
}

TEST(GzRecordReader, DeliversDecompressedRecordsAndFailsOnATruncatedStream) {
    qvtest::ScopedTempCwd cwd;
    {
        gzFile out = gzopen("whole.gz", "wb");
        ASSERT_NE(out, nullptr);
        gzwrite(out, kBytes.data(), static_cast<unsigned>(kBytes.size()));
        gzclose(out);
    }
    GzRecordReader in;
    ASSERT_TRUE(in.open("whole.gz"));
    sample_record r{};
    ASSERT_TRUE(in.read(r));
    EXPECT_EQ(r.kind, -2);
    EXPECT_FALSE(in.read(r));   // three bytes left
    EXPECT_EQ(in.lastCount(), 3);
    in.close();

    // Cut the compressed stream in half: a read past the cut is a failure, never garbage.
    const std::string whole = qvtest::readFile("whole.gz");
    qvtest::writeFile("cut.gz", whole.substr(0, whole.size() / 2));
    ASSERT_TRUE(in.open("cut.gz"));
    char buffer[64];
    EXPECT_FALSE(in.readExact(buffer, static_cast<int64_t>(kBytes.size())));
    EXPECT_FALSE(in.open("missing.gz"));
}
