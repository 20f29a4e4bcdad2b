// The gzip archive directory: whole, damaged and hostile streams made by the writer, and the
// test-mode listing.
#include <gtest/gtest.h>

#include <string>

#include "QV_initial_loader/QV3_ArcDirectory/ArcFile.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV3ArcDirectoryWriter.h"

namespace {

using qvtest::errorLog;

const std::vector<QV3ArcDirSection> kSections = {
    {"bg", {{"bgaa.arc", 1, 2}, {"bgcc.arc", -3, 400}}},
    {"chr", {{"chrpl.arc", 7, 8}}},
    {"misc", {{"readme", 0, 0}, {"arc", 5, 5}, {"UPPER.ARC", 1, 1}}},
};

} // namespace

TEST(ArcDirectory, ReadsEverySectionAndTestModeListsThem) {
    qvtest::ScopedTempCwd cwd;
    ASSERT_TRUE(writeFileBytes("arc.arc", gzipBytes(qv3ArcDirectoryBytes(kSections))));
    loadTestArchiveDirectory("arc.arc");
    ASSERT_EQ(g_arcFile.sections.size(), 3u);
    EXPECT_EQ(g_arcFile.path, "arc.arc");
    EXPECT_EQ(g_arcFile.sections[2].files.size(), 3u);
    const std::string log = errorLog();
    EXPECT_NE(log.find("TEST: Success - Loaded 16 bytes for arc.arc"), std::string::npos);
    EXPECT_NE(log.find("Arc Basename [bg]\n\t 0\t 1\t2\tbgaa.arc\n\t 1\t-3\t400\tbgcc.arc\nArc Basename [chr]"),
              std::string::npos)
        << log;

    // The extension filter is exact and case-sensitive.
    qv3_dropList list;
    EXPECT_TRUE(list.buildList(g_arcFile.sections[2], ".arc"));
    EXPECT_TRUE(list.entries.empty());
    EXPECT_TRUE(list.buildList(g_arcFile.sections[0], ".arc"));
    EXPECT_EQ(list.entries.size(), 2u);
    EXPECT_NE(errorLog().find("TEST: name to check is: arc, ext is .arc and is at NULL"), std::string::npos);
}

struct DamagedDirectory {
    const char* what;
    int result;       // 1: any negative
    const char* line;
};

class ArcDirectoryDamaged : public ::testing::TestWithParam<DamagedDirectory> {};

TEST_P(ArcDirectoryDamaged, FailsWithItsResultAndLine) {
    const DamagedDirectory& c = GetParam();
    qvtest::ScopedTempCwd cwd;
    const std::string what = c.what;
    ByteWriter raw;
    raw.bytes(qv3ArcDirectoryBytes(kSections));
    // Offsets: file header 0-15, data header 16-27, section "bg" head at 28, its name at 36.
    const size_t firstFile = 28 + 8 + 3;
    std::vector<uint8_t> bytes = raw.data();
    if (what == "missing file") {
    } else if (what == "shorter than the file header") {
        bytes.resize(10);
    } else if (what == "wrong marker") {
        raw.patchI32(0, 0x20030418);
        bytes = raw.data();
    } else if (what == "no sections") {
        raw.patchI32(20, 0);
        bytes = raw.data();
    } else if (what == "negative section count") {
        raw.patchI32(20, -1);
        bytes = raw.data();
    } else if (what == "name cut short in the third section") {
        bytes.resize(bytes.size() - 5);
    } else if (what == "record size below nine") {
        raw.patchI16(firstFile + 2, 8);
        bytes = raw.data();
    } else if (what == "negative record size") {
        raw.patchI16(30, -100);
        bytes = raw.data();
    } else if (what == "unterminated name") {
        raw.patchI16(firstFile + 2, 8 + 8);   // "bgaa.arc" without its zero
        bytes = raw.data();
    }
    std::vector<uint8_t> file = gzipBytes(bytes);
    if (what == "truncated stream") file.resize(file.size() / 2);
    if (what != "missing file") {
        ASSERT_TRUE(writeFileBytes("arc.arc", file));
    }
    qv3_arcfile directory;
    const int result = directory.Load("arc.arc");
    if (c.result == 1) {
        EXPECT_LT(result, 0);
    } else {
        EXPECT_EQ(result, c.result);
    }
    EXPECT_NE(errorLog().find(c.line), std::string::npos) << errorLog();
    if (result != 16) {
        EXPECT_TRUE(directory.path.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcDirectoryDamaged,
    ::testing::Values(
        DamagedDirectory{"missing file", 0, "qv3_arcfile::Load( arc.arc ) - ERROR: Unable to open compressed file"},
        DamagedDirectory{"shorter than the file header", -10, "Unable to read arc file header (10 of 16 bytes read)"},
        DamagedDirectory{"wrong marker", -16, "expected marker of 0x20030417, got 0x20030418"},
        DamagedDirectory{"no sections", 16, ""},
        DamagedDirectory{"negative section count", 1, "Section count -1 refused"},
        DamagedDirectory{"name cut short in the third section", 1,
                         "Unable to load complete filename 2 of 3"},
        DamagedDirectory{"record size below nine", 1, "Record size 8 leaves no room for a name"},
        DamagedDirectory{"negative record size", 1, "Record size -100 leaves no room for a name"},
        DamagedDirectory{"unterminated name", 1, "is not terminated"},
        DamagedDirectory{"truncated stream", 1, "ERROR: Didn't load"}),
    [](const ::testing::TestParamInfo<DamagedDirectory>& testInfo) {
        std::string name = testInfo.param.what;
        for (char& ch : name) if (ch == ' ') ch = '_';
        return name;
    });

namespace {
std::vector<QV3ArcDirSection> sectionsOf(int sections, int files, size_t nameLength) {
    std::vector<QV3ArcDirSection> out(static_cast<size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        out[static_cast<size_t>(s)].name = std::to_string(s);
        for (int f = 0; f < files; ++f) {
            std::string name = std::to_string(f);
            name.append(".arc");
            name.resize(std::max(name.size(), nameLength), 'n');
            out[static_cast<size_t>(s)].files.push_back({name, 1, 2});
        }
    }
    return out;
}
} // namespace

TEST(ArcDirectoryBounds, SectionsAndEntriesTogetherAreBoundedNotEachAlone) {
    qvtest::ScopedTempCwd cwd;
    // Three sections of 6,000 entries each: every section alone is allowed, all three are not.
    ASSERT_TRUE(writeFileBytes("arc.arc", gzipBytes(qv3ArcDirectoryBytes(sectionsOf(3, 6000, 0)))));
    qv3_arcfile directory;
    EXPECT_LT(directory.Load("arc.arc"), 0);
    EXPECT_NE(errorLog().find("qv3_arc_section_header::Load( ) - ERROR: File count 6000 refused (at most 4381)"),
              std::string::npos)
        << errorLog();
    EXPECT_NE(errorLog().find("ERROR: Didn't load 2 of 3 arc section"), std::string::npos);
    // Two of them fit.
    ASSERT_TRUE(writeFileBytes("arc.arc", gzipBytes(qv3ArcDirectoryBytes(sectionsOf(2, 6000, 0)))));
    EXPECT_EQ(directory.Load("arc.arc"), 16);
    EXPECT_EQ(directory.sections[1].files.size(), 6000u);
}

TEST(ArcDirectoryBounds, OneFullSectionIsRefusedAtOnce) {
    qvtest::ScopedTempCwd cwd;
    ByteWriter raw;
    raw.bytes(qv3ArcDirectoryBytes({{"bg", {{"bgaa.arc", 1, 2}}}}));
    raw.patchI32(28 + 4, 1 << 20);   // numFiles of the first section
    ASSERT_TRUE(writeFileBytes("arc.arc", gzipBytes(raw.data())));
    qv3_arcfile directory;
    EXPECT_LT(directory.Load("arc.arc"), 0);
    EXPECT_NE(errorLog().find("File count 1048576 refused (at most 16383)"), std::string::npos) << errorLog();
    EXPECT_TRUE(directory.sections.empty() || directory.sections[0].files.empty());
}

TEST(ArcDirectoryBounds, DecompressedBytesAreBoundedWhateverTheFileSize) {
    qvtest::ScopedTempCwd cwd;
    // 150 names of 32,000 bytes: 4.8 MB once decompressed, a few KB as a file.
    const std::vector<uint8_t> file = gzipBytes(qv3ArcDirectoryBytes(sectionsOf(1, 150, 32000)));
    ASSERT_LT(file.size(), 200000u);
    ASSERT_TRUE(writeFileBytes("arc.arc", file));
    qv3_arcfile directory;
    EXPECT_LT(directory.Load("arc.arc"), 0);
    // The section's name "0" and 131 names of 32,001 bytes with their zeros were taken before.
    const int64_t left = kMaxArcDirectoryNameBytes - 2 - 131 * 32001;
    EXPECT_NE(errorLog().find("qv3_arc_filename::Load( ) - ERROR: 1 records of 32001 bytes pass the " +
                              std::to_string(left) + " bytes this load may still allocate\n"),
              std::string::npos)
        << errorLog();
    EXPECT_NE(errorLog().find("Unable to load complete filename 131 of 150"), std::string::npos) << errorLog();
}

// The names of one load share the bound, whatever sections they stand in: names that fill it to
// the byte load, one byte more is refused at the last name.
TEST(ArcDirectoryBounds, TheNamesOfALoadTogetherFillTheBoundToTheByte) {
    // The longest name a record size can give: 8 + 32,759 bytes with its zero.
    const size_t longest = 32758;
    ASSERT_EQ(kMaxArcDirectoryNameBytes, int64_t{4} << 20);
    for (const size_t beyond : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(testing::Message() << beyond << " bytes beyond the bound");
        qvtest::ScopedTempCwd cwd;
        // Two sections named "a" and "b" (2 bytes each), 64 longest names in each, and one name
        // for the rest of the bound.
        std::vector<QV3ArcDirSection> sections = {{"a", {}}, {"b", {}}};
        for (QV3ArcDirSection& section : sections)
            for (int i = 0; i < 64; ++i) section.files.push_back({std::string(longest, 'n'), 1, 2});
        const int64_t rest = kMaxArcDirectoryNameBytes - 2 * 2 - 128 * static_cast<int64_t>(longest + 1);
        ASSERT_GT(rest, 1);
        sections[1].files.push_back({std::string(static_cast<size_t>(rest) - 1 + beyond, 'r'), 1, 2});
        ASSERT_TRUE(writeFileBytes("arc.arc", gzipBytes(qv3ArcDirectoryBytes(sections))));
        qv3_arcfile directory;
        if (beyond == 0) {
            EXPECT_EQ(directory.Load("arc.arc"), 16) << errorLog();
            EXPECT_EQ(errorLog(), "");
            ASSERT_EQ(directory.sections.size(), 2u);
            EXPECT_EQ(directory.sections[1].files.size(), 65u);
        } else {
            EXPECT_LT(directory.Load("arc.arc"), 0);
            EXPECT_NE(errorLog().find("qv3_arc_filename::Load( ) - ERROR: 1 records of " + std::to_string(rest + 1) +
                                      " bytes pass the " + std::to_string(rest) +
                                      " bytes this load may still allocate\n"),
                      std::string::npos)
                << errorLog();
            EXPECT_NE(errorLog().find("Unable to load complete filename 64 of 65"), std::string::npos) << errorLog();
        }
    }
}

TEST(ArcDirectoryBounds, AStreamThatFailsBeforeItsFirstByteIsAFailedReadNotAMissingFile) {
    qvtest::ScopedTempCwd cwd;
    // A gzip member whose first deflate block is of the reserved type.
    const std::vector<uint8_t> broken = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(writeFileBytes("arc.arc", broken));
    qv3_arcfile directory;
    EXPECT_EQ(directory.Load("arc.arc"), -1);
    EXPECT_NE(errorLog().find("qv3_arcfile::Load( arc.arc ) - ERROR: Unable to read arc file header (0 of 16 bytes read)"),
              std::string::npos)
        << errorLog();
}
