// The archive index every edition-3 reader goes through: good, damaged and hostile indexes, read
// from memory as the writers make them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

using qvtest::errorLog;

struct Archive {
    explicit Archive(std::vector<uint8_t> b) : bytes(std::move(b)) { in.openMemory(bytes.data(), bytes.size()); }
    std::vector<uint8_t> bytes;
    RecordReader in;
};

// Three items: 100 bytes, an empty record, 20 bytes.
std::vector<uint8_t> threeItems() {
    QV3ArcWriter arc;
    arc.addItem(std::vector<uint8_t>(100, 1));
    arc.addEmpty();
    arc.addItem(std::vector<uint8_t>(20, 2));
    return arc.bytes();
}

} // namespace

TEST(ArcIndex, ReadsEveryRecordAndMapsNumbersToOffsets) {
    qvtest::ScopedTempCwd cwd;
    QV3ArcWriter arc;
    arc.addItem(std::vector<uint8_t>(100, 1));
    arc.addEmpty();
    arc.addItem(std::vector<uint8_t>(20, 2));
    Archive a(arc.bytes());
    qv3_arc_index index;
    ASSERT_EQ(readArcIndex(a.in, &index), 1);
    ASSERT_EQ(index.count(), 3);
    EXPECT_EQ(index.records[0].offset, arc.itemOffset(0));
    EXPECT_EQ(index.records[0].size, 100);
    EXPECT_TRUE(qv3_arc_index::isEmpty(index.records[1]));
    int32_t offset = -7;
    EXPECT_EQ(getArcOffset(a.in, 2, &offset), 1);
    EXPECT_EQ(offset, arc.itemOffset(2));
    // The empty record warns on every read and is refused by number.
    offset = -7;
    EXPECT_EQ(getArcOffset(a.in, 1, &offset), 0);
    EXPECT_EQ(offset, -7);
    const std::string log = errorLog();
    EXPECT_NE(log.find("WARNING: Offset 1 is invalid (0) - Setting data to 0"), std::string::npos);
    EXPECT_NE(log.find("getArcOffset:TERMINAL ERROR: Index number 1 - Data doesn't exist or is empty"),
              std::string::npos);
    EXPECT_EQ(readArcIndex(a.in, nullptr), 0);
}

TEST(ArcIndex, NumbersOutsideTheIndexAreRefused) {
    qvtest::ScopedTempCwd cwd;
    Archive a(threeItems());
    int32_t offset = 5;
    EXPECT_EQ(getArcOffset(a.in, 3, &offset), 0);
    EXPECT_EQ(getArcOffset(a.in, -1, &offset), 0);
    EXPECT_EQ(offset, 5);
    const std::string log = errorLog();
    EXPECT_NE(log.find("Invalid file number (3, file index range [0,2])"), std::string::npos);
    EXPECT_NE(log.find("Invalid file number (-1).... Exiting function"), std::string::npos);
}

TEST(ArcIndex, RecordsWithNegativeOffsetsOrSizesComeOutZero) {
    qvtest::ScopedTempCwd cwd;
    QV3ArcWriter arc;
    arc.addItem(std::vector<uint8_t>(40, 1));
    arc.addItem(std::vector<uint8_t>(40, 1));
    arc.addItem(std::vector<uint8_t>(40, 1));
    arc.setRecord(0, -16, 40);       // negative offset: only the offset warning
    arc.setRecord(1, 64, -3);        // negative size: only the size warning
    arc.setRecord(2, 64, 0);         // size 0: read quietly, refused by number
    Archive a(arc.bytes());
    qv3_arc_index index;
    ASSERT_EQ(readArcIndex(a.in, &index), 1);
    for (const qv3_arc_index_record& r : index.records) EXPECT_TRUE(qv3_arc_index::isEmpty(r));
    EXPECT_EQ(index.records[0].size, 0);
    EXPECT_EQ(index.records[1].offset, 0);
    EXPECT_EQ(index.records[2].offset, 64);
    const std::string log = errorLog();
    EXPECT_NE(log.find("WARNING: Offset 0 is invalid (-16) - Setting data to 0"), std::string::npos);
    EXPECT_EQ(log.find("Size of offset 0"), std::string::npos);
    EXPECT_NE(log.find("WARNING: Size of offset 1 is invalid (-3) - Setting data to 0"), std::string::npos);
    EXPECT_EQ(log.find("offset 2"), std::string::npos);
    int32_t offset = 0;
    EXPECT_EQ(getArcOffset(a.in, 2, &offset), 0);
}

struct DamagedIndex {
    const char* what;
    int64_t keep;         // bytes kept; -1: all
    int patchAt;          // -1: no patch
    int32_t patchValue;
    const char* line;
};

class ArcIndexDamaged : public ::testing::TestWithParam<DamagedIndex> {};

TEST_P(ArcIndexDamaged, FailsWithItsLineAndNoRecords) {
    const DamagedIndex& c = GetParam();
    qvtest::ScopedTempCwd cwd;
    ByteWriter file;
    file.bytes(threeItems());
    if (c.patchAt >= 0) file.patchI32(static_cast<size_t>(c.patchAt), c.patchValue);
    std::vector<uint8_t> bytes = file.data();
    if (c.keep >= 0) bytes.resize(static_cast<size_t>(c.keep));
    Archive a(bytes);
    qv3_arc_index index;
    EXPECT_EQ(readArcIndex(a.in, &index), 0);
    EXPECT_EQ(index.count(), 0);
    EXPECT_NE(errorLog().find(c.line), std::string::npos) << errorLog();
    int32_t offset = 9;
    EXPECT_EQ(getArcOffset(a.in, 0, &offset), 0);
    EXPECT_EQ(offset, 9);
    EXPECT_NE(errorLog().find("getArcOffset:TERMINAL ERROR: Unable to get valid index data"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcIndexDamaged,
    ::testing::Values(
        DamagedIndex{"empty file", 0, -1, 0, "ERROR: Unable to read arc index data (read 0 of 16 bytes)"},
        DamagedIndex{"short header", 10, -1, 0, "ERROR: Unable to read arc index data (read 10 of 16 bytes)"},
        DamagedIndex{"wrong id", -1, 0, 0x20030508,
                     "ERROR: Arc Index ID is incorrect - Value is 537068808 - Should be 537068807"},
        DamagedIndex{"count 0", -1, 4, 0, "ERROR: Arc Index Count is incorrect - Value is 0"},
        DamagedIndex{"negative count", -1, 4, -5, "ERROR: Arc Index Count is incorrect - Value is -5"},
        DamagedIndex{"cut in the records", 16 + 16 + 8, -1, 0,
                     "ERROR: Unable to read arc index records (read 24 of 48 bytes, 1 of 3 records)"},
        // The id is a signed long on disk.
        DamagedIndex{"id of all ones", -1, 0, -1, "ERROR: Arc Index ID is incorrect - Value is -1 - Should be 537068807"},
        // The count is measured against the file before anything is allocated for it.
        DamagedIndex{"count beyond the file", -1, 4, 1 << 20,
                     "ERROR: Unable to read arc index records (read 180 of 16777216 bytes, 11 of 1048576 records)"},
        // count x 16 would wrap in 32 bits; a short file gets the line of a cut table, whatever the count.
        DamagedIndex{"count beyond the bound in a short file", -1, 4, 0x10000001,
                     "ERROR: Unable to read arc index records (read 180 of 4294967312 bytes, 11 of 268435457 records)"}),
    [](const ::testing::TestParamInfo<DamagedIndex>& testInfo) {
        std::string name = testInfo.param.what;
        for (char& ch : name) if (ch == ' ') ch = '_';
        return name;
    });

// The count bound refuses only a table the file really holds: a sparse file could back any count.
TEST(ArcIndex, ATableLargerThanTheBoundIsRefusedByIt) {
    qvtest::ScopedTempCwd cwd;
    const int32_t count = kMaxArcIndexRecords + 1;
    ByteWriter file;
    file.bytes(threeItems());
    file.patchI32(4, count);
    std::vector<uint8_t> bytes = file.data();
    bytes.resize(16 + 16 * static_cast<size_t>(count));
    Archive a(bytes);
    qv3_arc_index index;
    EXPECT_EQ(readArcIndex(a.in, &index), 0);
    EXPECT_EQ(index.count(), 0);
    EXPECT_NE(errorLog().find("ERROR: Arc Index Count is incorrect - Value is 1048577 (at most 1048576 records are read)"),
              std::string::npos)
        << errorLog();
    EXPECT_EQ(errorLog().find("Unable to read arc index records"), std::string::npos);
}

// Empty slots are part of a sound index and each writes its warning; the negative offsets and
// sizes only a damaged index holds are written for the first 20.
TEST(ArcIndex, WarningsOfEmptySlotsAreWholeAndThoseOfDamageBounded) {
    qvtest::ScopedTempCwd cwd;
    QV3ArcWriter arc;
    for (int i = 0; i < 100; ++i) arc.addEmpty();
    for (int i = 0; i < 30; ++i) arc.setRecord(arc.addEmpty(), -16, 40);
    arc.addItem(std::vector<uint8_t>(40, 1));
    for (int i = 0; i < 5; ++i) arc.setRecord(i, 64, -1);   // negative sizes warn the other way
    Archive a(arc.bytes());
    qv3_arc_index index;
    ASSERT_EQ(readArcIndex(a.in, &index), 1);
    EXPECT_EQ(index.count(), 131);
    EXPECT_FALSE(qv3_arc_index::isEmpty(index.records[130]));
    const std::string log = errorLog();
    EXPECT_EQ(qvtest::occurrences(log, "is invalid (0) - Setting data to 0"), 95u);
    EXPECT_NE(log.find("WARNING: Offset 99 is invalid (0)"), std::string::npos);
    EXPECT_NE(log.find("WARNING: Size of offset 4 is invalid (-1)"), std::string::npos);
    EXPECT_EQ(qvtest::occurrences(log, "is invalid (-"), 20u);
    EXPECT_NE(log.find("WARNING: Offset 114 is invalid (-16)"), std::string::npos);
    EXPECT_EQ(log.find("WARNING: Offset 115 is invalid (-16)"), std::string::npos);
    EXPECT_NE(log.find("readArcIndex - NOTE: 15 further lines of invalid index records were not written"), std::string::npos)
        << log;
}

// An action's bound on index warnings holds across every archive it goes through; each visit to
// an archive closes with the count of what it held back there, and a visit that held none back
// writes no closing line.
TEST(ArcArchive, EachVisitOfAnActionCountsWhatItHeldBackThere) {
    qvtest::ScopedTempCwd cwd;
    constexpr int32_t kEmpties = 40000;
    for (const char* name : {"a.arc", "b.arc"}) {
        QV3ArcWriter arc;
        arc.addItem(std::vector<uint8_t>(16, 1));
        for (int32_t i = 0; i < kEmpties; ++i) arc.addEmpty();
        ASSERT_TRUE(arc.writeSparse((cwd.path() / name).string()));
    }
    const std::string a = (cwd.path() / "a.arc").string(), b = (cwd.path() / "b.arc").string();
    {
        ArcArchive archive(a.c_str());
        ASSERT_NE(archive.readIndex(), nullptr);  // 40,000 written
        archive.use(b.c_str());
        ASSERT_NE(archive.readIndex(), nullptr);  // 25,536 written, then the bound
        ASSERT_NE(archive.readIndex(), nullptr);
        archive.use(a.c_str());
        ASSERT_NE(archive.readIndex(), nullptr);
    }
    const std::string log = errorLog();
    ASSERT_EQ(kMaxArcIndexWarnings, 65536);
    EXPECT_EQ(qvtest::occurrences(log, "is invalid (0) - Setting data to 0"), 65536u);
    EXPECT_EQ(qvtest::occurrences(log, " - NOTE: "), 2u);
    const size_t closingB =
        log.find("ArcArchive '" + b + "' - NOTE: " + std::to_string(2 * kEmpties - 25536) +
                 " further lines of index warnings were not written\n");
    const size_t closingA =
        log.find("ArcArchive '" + a + "' - NOTE: " + std::to_string(kEmpties) + " further lines of index warnings were not written\n");
    ASSERT_NE(closingB, std::string::npos) << log.substr(log.size() - 2000);
    ASSERT_NE(closingA, std::string::npos);
    EXPECT_LT(closingB, closingA);
}
