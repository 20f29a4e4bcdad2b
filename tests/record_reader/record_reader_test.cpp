// The shared record reader: bounds answered before allocation, whole-or-nothing records, absolute
// seeks, and the same behaviour over a file, a memory buffer and a gzip stream.
#include <gtest/gtest.h>

#include <zlib.h>

#include <climits>
#include <cstdio>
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
    EXPECT_STRNE(in.lastErrorText(), "");
    EXPECT_FALSE(in.open("."));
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
