// The lines of the shared limits: one wording per refusal, written by the table read and the
// claim that log theirs, an allowance's logged take and the closing line of a RepeatedLines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Kestrun/Diagnostics/LimitLines.h"
#include "tests/support/TempDir.h"

namespace {

// 64 bytes of a file, and a second name for the same file cut to 10 bytes after its open.
struct Data {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64, 7);
    RecordReader in;
    RecordReader cut;

    Data() {
        in.openMemory(bytes.data(), bytes.size());
        qvtest::writeFile("cut.bin", std::string(64, 'x'));
        cut.open("cut.bin");
        if (truncate("cut.bin", 10) != 0) cut.close();
    }
};

struct Case {
    const char* name;
    std::function<bool(Data&, std::string* reason)> act;
    bool result;
    std::string errorLog;   // Error.txt afterwards
    std::string reason;     // what the reason gets (untouched: "-")
};

} // namespace

TEST(LimitLines, EachRefusalHasOneWordingAndAWholeReadNone) {
    const Case cases[] = {
        {"a read whole",
         [](Data& d, std::string* why) {
             std::vector<uint32_t> out;
             LoadAllowance a(32);
             return readTableOrLog(d.in, 4, 8, out, &a, "ctx", 1, why) && out.size() == 8 && a.left() == 0;
         },
         true, "", "-"},
        {"a read past the end",
         [](Data& d, std::string* why) {
             std::vector<uint32_t> out;
             return readTableOrLog(d.in, 8, 15, out, nullptr, "qv4_model::loadData() - Could not read offsets", 1, why);
         },
         false,
         "qv4_model::loadData() - Could not read offsets - ERROR: 15 records of 4 bytes at offset 8 pass the 56 bytes left\n",
         "15 records of 4 bytes at offset 8 pass the 56 bytes left"},
        {"a negative count",
         [](Data& d, std::string* why) {
             std::vector<int16_t> out;
             return readTableOrLog(d.in, 0, -3, out, nullptr, "ctx", 1, why);
         },
         false, "ctx - ERROR: -3 records of 2 bytes at offset 0 pass the 64 bytes left\n",
         "-3 records of 2 bytes at offset 0 pass the 64 bytes left"},
        {"an offset outside the data",
         [](Data& d, std::string* why) {
             std::vector<int16_t> out;
             return readTableOrLog(d.in, -936, 2, out, nullptr, "ctx", 1, why);
         },
         false, "ctx - ERROR: 2 records of 2 bytes at offset -936 pass the 0 bytes left\n",
         "2 records of 2 bytes at offset -936 pass the 0 bytes left"},
        {"a read over the allowance",
         [](Data& d, std::string* why) {
             std::vector<uint32_t> out;
             LoadAllowance a(32);
             const bool read = readTableOrLog(d.in, 0, 9, out, &a, "ctx", 1, why);
             return read || a.left() != 32;
         },
         false, "ctx - ERROR: 9 records of 4 bytes pass the 32 bytes this load may still allocate\n",
         "9 records of 4 bytes pass the 32 bytes this load may still allocate"},
        {"a short read",
         [](Data& d, std::string* why) {
             std::vector<uint32_t> out;
             return readTableOrLog(d.cut, 0, 8, out, nullptr, "ctx", 1, why);
         },
         false, "ctx (10 of 32 read ) - REASON: the data end before the record does\n",
         "the data end before the record does"},
        {"a claim granted",
         [](Data& d, std::string* why) {
             LoadAllowance a(1000);
             return claimTableOrLog(d.in, 0, 8, 8, 100, &a, "ctx", 1, why) && a.left() == 200 && d.in.tell() == 0;
         },
         true, "", "-"},
        {"a claim past the end names the file's records",
         [](Data& d, std::string* why) {
             LoadAllowance a(1000);
             return claimTableOrLog(d.in, 40, 3, 12, 100, &a, "qv4_model::loadDataAux( ) - ERROR: Couldn't allocate the primitives", 1, why);
         },
         false,
         "qv4_model::loadDataAux( ) - ERROR: Couldn't allocate the primitives - ERROR: 3 records of 12 bytes at offset 40 "
         "pass the 24 bytes left\n",
         "3 records of 12 bytes at offset 40 pass the 24 bytes left"},
        {"a claim over the allowance names the objects",
         [](Data& d, std::string* why) {
             LoadAllowance a(150);
             const bool claimed = claimTableOrLog(d.in, 0, 2, 8, 100, &a, "ctx", 1, why);
             return claimed || a.left() != 150;
         },
         false, "ctx - ERROR: 2 records of 100 bytes pass the 150 bytes this load may still allocate\n",
         "2 records of 100 bytes pass the 150 bytes this load may still allocate"},
        {"a negative claim",
         [](Data& d, std::string* why) { return claimTableOrLog(d.in, 16, -1, 92, 200, nullptr, "ctx", 1, why); },
         false, "ctx - ERROR: -1 records of 92 bytes at offset 16 pass the 48 bytes left\n",
         "-1 records of 92 bytes at offset 16 pass the 48 bytes left"},
        {"a take allowed",
         [](Data&, std::string*) {
             LoadAllowance a(100);
             return takeRecordsOrLog(a, 3, 32, "ctx", 1) && a.left() == 4 && takeRecordsOrLog(a, 0, 0, "ctx", 1);
         },
         true, "", "-"},
        {"a take refused",
         [](Data&, std::string*) {
             LoadAllowance a(100);
             const bool taken = takeRecordsOrLog(a, 4, 192, "qv4_vertex_prim::loadData() - Couldn't hold the palette", 1);
             return taken || a.left() != 100;
         },
         false,
         "qv4_vertex_prim::loadData() - Couldn't hold the palette - ERROR: 4 records of 192 bytes pass the 100 bytes "
         "this load may still allocate\n",
         "-"},
        {"no closing line when nothing was held",
         [](Data&, std::string*) {
             RepeatedLines lines(2);
             lines.allow();
             lines.allow();
             logRepeatedLinesClosing(lines, "qv4_model::render( )", "vertex sets that are not drawn", 1);
             return true;
         },
         true, "", "-"},
        {"the closing line counts what was held",
         [](Data&, std::string*) {
             RepeatedLines lines(2);
             for (int i = 0; i < 5; ++i) lines.allow();
             logRepeatedLinesClosing(lines, "qv4_model::render( )", "vertex sets that are not drawn", 1);
             return true;
         },
         true, "qv4_model::render( ) - NOTE: 3 further lines of vertex sets that are not drawn were not written\n", "-"},
    };
    for (const Case& c : cases) {
        qvtest::ScopedTempCwd cwd;
        Data data;
        ASSERT_TRUE(data.cut.isOpen()) << c.name;
        std::string reason = "-";
        EXPECT_EQ(c.act(data, &reason), c.result) << c.name;
        EXPECT_EQ(qvtest::readFile("Error.txt"), c.errorLog) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

TEST(LimitLines, TheLevelChoosesTheFile) {
    qvtest::ScopedTempCwd cwd;
    Data data;
    std::vector<uint32_t> out;
    EXPECT_FALSE(readTableOrLog(data.in, 60, 2, out, nullptr, "ctx", 3));
    LoadAllowance none;
    EXPECT_FALSE(claimTableOrLog(data.in, 0, 1, 1, 8, &none, "ctx", 3));
    EXPECT_FALSE(takeRecordsOrLog(none, 1, 8, "ctx", 3));
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
    EXPECT_EQ(qvtest::readFile("Test.txt"),
              "ctx - ERROR: 2 records of 4 bytes at offset 60 pass the 4 bytes left\n"
              "ctx - ERROR: 1 records of 8 bytes pass the 0 bytes this load may still allocate\n"
              "ctx - ERROR: 1 records of 8 bytes pass the 0 bytes this load may still allocate\n");
}
