// The limits every reader keeps the same way: the allowance of a load, the counter of its
// repeated lines and the guarded table read.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Kestrun/RecordReader/LoadAllowance.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/RecordReader/RepeatedLines.h"
#include "Kestrun/RecordReader/TableRead.h"

TEST(LoadAllowance, RefusesNegativesAndWhatIsNotLeftAndTakesNothingThen) {
    LoadAllowance a(100);
    EXPECT_FALSE(a.take(-1));
    EXPECT_FALSE(a.takeRecords(-1, 4));
    EXPECT_FALSE(a.takeRecords(1, 0));
    EXPECT_FALSE(a.take(101));
    EXPECT_FALSE(a.allows(1, 100));
    EXPECT_EQ(a.left(), 100);
    EXPECT_EQ(a.refusals(), 5);
    EXPECT_TRUE(a.takeRecords(INT64_C(0), 8));
    EXPECT_TRUE(a.takeRecords(3, 20));
    EXPECT_FALSE(a.takeRecords(INT64_MAX, 8));   // by division: no product overflows
    EXPECT_TRUE(a.take(40));
    EXPECT_EQ(a.left(), 0);
    a.spend(10);   // bytes already used never go below nothing
    EXPECT_EQ(a.left(), 0);
    a.grant(16);
    EXPECT_EQ(a.left(), 16);
    EXPECT_EQ(a.total(), 116);
    a.grant(INT64_MAX);
    EXPECT_EQ(a.left(), INT64_MAX);
    EXPECT_EQ(LoadAllowance(-5).total(), 0);
    EXPECT_FALSE(LoadAllowance().take(1));
}

TEST(LoadAllowance, ProportionalBoundsNeverOverflow) {
    struct Case {
        int64_t bytes, perByte, fixed, cap, expected;
    } cases[] = {
        {10, 3, 8, 1000, 38},
        {-10, 3, 8, 1000, 8},
        {400, 3, 8, 1000, 1000},
        {INT64_MAX, 16, 0, INT64_MAX, INT64_MAX},
        {INT64_MAX / 2, 2, 100, INT64_MAX, INT64_MAX},
        {5, 0, 2000, 1000, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadAllowance::proportional(c.bytes, c.perByte, c.fixed, c.cap), c.expected) << c.bytes << " " << c.cap;
}

TEST(RepeatedLines, ShowsTheFirstAndCountsTheRest) {
    for (int64_t shown : {INT64_C(0), INT64_C(1), INT64_C(20), INT64_C(64)}) {
        RepeatedLines lines(shown);
        int64_t written = 0;
        for (int i = 0; i < 100; ++i) {
            const bool next = lines.nextShown();
            const bool allowed = lines.allow();
            EXPECT_EQ(next, allowed) << shown << " " << i;
            written += allowed;
        }
        EXPECT_EQ(written, shown);
        EXPECT_EQ(lines.held(), 100 - shown);
    }
}

TEST(TableRead, RefusesBeforeAllocatingAndSaysWhichBound) {
    std::vector<uint8_t> bytes(64, 7);
    RecordReader in;
    ASSERT_TRUE(in.openMemory(bytes.data(), bytes.size()));
    std::vector<uint32_t> out{1, 2};
    EXPECT_EQ(readTable(in, 0, -1, out), TableRead::Negative);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(readTable(in, 8, 15, out), TableRead::PastEnd);
    EXPECT_EQ(readTable(in, -4, 1, out), TableRead::PastEnd);
    EXPECT_EQ(readTable(in, 0, INT64_MAX, out), TableRead::PastEnd);
    EXPECT_EQ(tableBytesLeft(in, 8), 56);
    EXPECT_EQ(tableBytesLeft(in, 99), 0);
    LoadAllowance allowance(32);
    EXPECT_EQ(readTable(in, 0, 9, out, &allowance), TableRead::OverAllowance);
    EXPECT_EQ(allowance.left(), 32);
    EXPECT_EQ(readTable(in, 4, 8, out, &allowance), TableRead::Whole);
    EXPECT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], 0x07070707u);
    EXPECT_EQ(in.tell(), 36);
    EXPECT_EQ(allowance.left(), 0);
    // A count of 0 reads nothing wherever its offset points, and stands at it when it lies inside.
    EXPECT_EQ(readTable(in, 1000, 0, out, &allowance), TableRead::Whole);
    EXPECT_EQ(readTable(in, 12, 0, out, &allowance), TableRead::Whole);
    EXPECT_EQ(in.tell(), 12);
    EXPECT_TRUE(out.empty());
}
