// The word dump of a file: every reading of each whole word, and what a count or offset the file
// cannot hold reads.
#include <gtest/gtest.h>

#include <string>

#include "QV_initial_loader/Viewer/IndexDump.h"
#include "tests/support/TempDir.h"

namespace {

// Word 0: 1.0f. Word 1: "AB" then bytes 0x00 and 0xff. Then 'x' and a blank, a word cut short.
const std::string kBytes("\x00\x00\x80\x3f" "AB\x00\xff" "x ", 10);

std::string dump(int32_t words, int32_t offset) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("index.arc", kBytes);
    readIndexData("index.arc", words, offset);
    return qvtest::readFile("Error.txt");
}

const char* const kHeading = ">------===[ D A T A   F R O M   O F F S E T   %d   O F   F I L E ]===------<\n";

std::string heading(int offset) {
    char line[128];
    std::snprintf(line, sizeof line, kHeading, offset);
    return line;
}

} // namespace

TEST(IndexDump, EachWholeWordInEveryReading) {
    EXPECT_EQ(dump(2, 0),
              "NOTE: Read 8 of 8 bytes from index.arc at offset 0\n" + heading(0) +
                  "     0 - [ 3f800000 ][ 1.000000 ] [ 1065353216 ] [ 0 16256 ] [ 0 0 128 63 ] [...?]\n"
                  "     1 - [ ff004241 ][ -170485193409756767713747873044946223104.000000 ] [ 4278207041 ] "
                  "[ 16961 65280 ] [ 65 66 0 255 ] [AB..]\n"
                  "\n");
}

TEST(IndexDump, ReadsOnlyWhatTheFileHolds) {
    struct Case {
        int32_t words, offset;
        std::string expected;
    };
    const Case cases[] = {
        // Past the end: 4 of the 12 bytes asked for are there, one word from offset 4 (number 1).
        {3, 6, "NOTE: Read 4 of 12 bytes from index.arc at offset 6\n" + heading(6) +
                   "     1 - [ 2078ff00 ][ 0.000000 ] [ 544800512 ] [ 65280 8312 ] [ 0 255 120 32 ] [..x.]\n\n"},
        {1, 40, "NOTE: Read 0 of 4 bytes from index.arc at offset 40\n" + heading(40) + "\n"},
        {5, -8, "NOTE: Read 0 of 20 bytes from index.arc at offset -8\n" + heading(-8) + "\n"},
        // A negative count reads nothing; the note shows its bytes as asked.
        {-1, 0, "NOTE: Read 0 of -4 bytes from index.arc at offset 0\n" + heading(0) + "\n"},
        {-0x7fffffff - 1, 0, "NOTE: Read 0 of -8589934592 bytes from index.arc at offset 0\n" + heading(0) + "\n"},
        // A count whose byte size passes 32 bits reads the ten bytes there, two whole words.
        {0x7fffffff, 8, "NOTE: Read 2 of 8589934588 bytes from index.arc at offset 8\n" + heading(8) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " words at " << c.offset);
        EXPECT_EQ(dump(c.words, c.offset), c.expected);
    }
}

TEST(IndexDump, AFileThatCannotBeOpenedIsOneLine) {
    qvtest::ScopedTempCwd cwd;
    readIndexData("missing.arc", 4, 0);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "ERROR: Unable to open file for reading in 'readIndexData'\n");
}
