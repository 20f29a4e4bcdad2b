// Checked reads, the record-dump line forms and the file utilities.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>

#include "Kestrun/Diagnostics/CheckedRead.h"
#include "Kestrun/Diagnostics/FileUtils.h"
#include "Kestrun/Diagnostics/RecordDump.h"
#include "tests/support/TempDir.h"

TEST(CheckedRead, ShortReadNullDestinationAndEmptyRead) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("ten.bin", "0123456789");
    FILE* f = std::fopen("ten.bin", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[16];
    EXPECT_EQ(checkedRead(buffer, 0, f, "ctx", 1), 0);
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
    EXPECT_EQ(checkedRead(nullptr, 4, f, "qv4_model::loadData() - Could not read num offsets", 1), -1);
    EXPECT_EQ(std::ftell(f), 0);  // the stream did not move
    errno = ENOENT;
    EXPECT_EQ(checkedRead(buffer, 16, f, "qv4_model::loadData() - Could not read header", 1), -1);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    std::fclose(f);
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "qv4_model::loadData() - Could not read num offsets - TERMINAL ERROR: Passed Null as "
              "fread destination\n"
              "qv4_model::loadData() - Could not read header (10 of 16 read ) - REASON: " +
                  std::string(std::strerror(ENOENT)) + "\n");
}

TEST(CheckedRead, LogsAtTheCallersLevelAndReturnsTheCount) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("four.bin", "abcd");
    FILE* f = std::fopen("four.bin", "rb");
    char buffer[4];
    EXPECT_EQ(checkedRead(buffer, 4, f, "ctx", 3), 4);
    EXPECT_EQ(checkedRead(buffer, 1, f, "ctx", 3), -1);
    std::fclose(f);
    EXPECT_EQ(qvtest::readFile("Test.txt").rfind("ctx (0 of 1 read ) - REASON: ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
}

TEST(RecordDump, LineForms) {
    qvtest::ScopedTempCwd cwd;
    const float v4[4] = {1, 2, 3, 4.5f};
    const int32_t longs[2] = {-1, 7};
    const uint16_t shorts[1] = {65535};
    const float floats[1] = {0.25f};
    dumpFileOffset(120, 20);
    dumpLong("h->headerSize", -5);
    dumpLong("h->unsigned", uint32_t{0xFFFFFFFFu});
    dumpShort("h->texID", -3);
    dumpChar("h->flag", 200);
    dumpFloat("h->scale", 1.5f);
    dumpTag("h->tag", 0x4D444C31);
    dumpWord("h->unknown", 0x3F800000);
    dumpFloat4("h->v", v4);
    dumpText("h->name", "hero");
    dumpText("h->none", nullptr);
    dumpFlag("h->on", true);
    dumpFlag("h->off", false);
    dumpLongArray("h->offsets", longs, 2);
    dumpShortArray("h->counts", shorts, 1);
    dumpFloatArray("h->weights", floats, 1);
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              " File Offset: 100\n"
              "\tLong  h->headerSize: -5\n"
              "\tLong  h->unsigned: 4294967295\n"
              "\tShort h->texID: -3\n"
              "\tChar  h->flag: 200\n"
              "\tFloat h->scale: 1.500000\n"
              "\th->tag: 0x4d444c31\n"
              "\th->unknown: [ 3f800000 ][ 1.000000 ] [ 1065353216 ] [ 0 16256 ] [ 0 0 128 63 ]\n"
              "\t      h->v: 1.000000 2.000000 3.000000 4.500000\n"
              "\th->name: [hero]\n"
              "\th->none: []\n"
              "\th->on: True\n"
              "\th->off: False\n"
              "\tLong  h->offsets:\n\t\t0 - [ -1 ]\n\t\t1 - [ 7 ]\n"
              "\tShort h->counts:\n\t\t0 - [ 65535 ]\n"
              "\tFloat h->weights:\n\t\t0 - [ 0.250000 ]\n");
}

TEST(RecordDump, MatrixIsFiveLines) {
    qvtest::ScopedTempCwd cwd;
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i) + 0.5f;
    dumpMatrix("h->bind", m);
    dumpMatrix("h->joints", m, MatrixDigits::Full, 3);
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "\th->bind: \n"
              "\t[[ 0.500\t1.500\t2.500\t3.500 ]\n"
              "\t [ 4.500\t5.500\t6.500\t7.500 ]\n"
              "\t [ 8.500\t9.500\t10.500\t11.500 ]\n"
              "\t [ 12.500\t13.500\t14.500\t15.500 ]]\n"
              "\th->joints[3]: \n"
              "\t[[ 0.500000\t1.500000\t2.500000\t3.500000 ]\n"
              "\t [ 4.500000\t5.500000\t6.500000\t7.500000 ]\n"
              "\t [ 8.500000\t9.500000\t10.500000\t11.500000 ]\n"
              "\t [ 12.500000\t13.500000\t14.500000\t15.500000 ]]\n");
}

TEST(GetBaseName, SplitsAtBothSeparatorsAndDropsTheExtension) {
    struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"D:\\data\\models\\hero.mdl", "hero"},
        {"hero.mdl", "hero"},
        {"D:\\data\\hero", "hero"},
        {"D:\\data.old\\hero", "hero"},
        {"a.b.mdl", "a.b"},
        {"D:\\data\\.mdl", ""},
        {"dir/hero.mdl", "hero"},
        {"/data/qv2/maps.old/c01", "c01"},
        {"mixed\\dir/sub\\x.y.z", "x.y"},
        {"trailing/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        char out[256];
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(GetBaseName(c.path, out, sizeof out), 1) << c.path;
        EXPECT_STREQ(out, c.name) << c.path;
    }
}

TEST(GetBaseName, StaysInsideTheDestination) {
    char out[6];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(GetBaseName("dir/averyverylongname.mdl", out, 5), 1);
    EXPECT_STREQ(out, "aver");
    EXPECT_EQ(out[5], 'X');
    EXPECT_EQ(GetBaseName("a.mdl", out, 0), 0);
    EXPECT_EQ(GetBaseName(nullptr, out, sizeof out), 0);
    EXPECT_EQ(GetBaseName("a.mdl", nullptr, sizeof out), 0);
}

TEST(GetFileSizeByName, SizesAndMissingFiles) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("empty.bin", "");
    qvtest::writeFile("five.bin", "12345");
    EXPECT_EQ(GetFileSizeByName("missing.bin"), -1);
    EXPECT_EQ(GetFileSizeByName("empty.bin"), 0);
    EXPECT_EQ(GetFileSizeByName("five.bin"), 5);
    EXPECT_EQ(GetFileSizeByName(nullptr), -1);
}

TEST(GetFileSizeByName, SizesBeyondTwoGigabytes) {
    qvtest::ScopedTempCwd cwd;
    FILE* f = std::fopen("sparse.bin", "wb");
    ASSERT_NE(f, nullptr);
    const int64_t size = (int64_t{3} << 30) + 7;   // a hole: nothing is written to disk
    ASSERT_EQ(ftruncate(fileno(f), static_cast<off_t>(size)), 0);
    std::fclose(f);
    EXPECT_EQ(GetFileSizeByName("sparse.bin"), size);
}

TEST(DumpBits, DigitsOfTheLowBytes) {
    qvtest::ScopedTempCwd cwd;
    DumpBits("five", 5, 1);
    DumpBits("all", -1, 4);
    DumpBits("two", 0x1234, 2);
    DumpBits("none", 5, 0);
    DumpBits("many", 1, 9);  // no more than the value's four bytes
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "\tfive\t=\t00000101\n"
              "\tall\t=\t11111111111111111111111111111111\n"
              "\ttwo\t=\t0001001000110100\n"
              "\tnone\t= <empty>\n"
              "\tmany\t=\t00000000000000000000000000000001\n");
}
