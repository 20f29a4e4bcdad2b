// The limits every reader keeps the same way: the allowance of a load and its rule, the counter of
// its repeated lines, the guarded table read and the claim of a table read record by record.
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
        // The last count below a cap the rule does not divide evenly gives its own product.
        {330, 3, 8, 1000, 998},
        {331, 3, 8, 1000, 1000},
        {INT64_MAX, 16, 0, INT64_MAX, INT64_MAX},
        {INT64_MAX / 2, 2, 100, INT64_MAX, INT64_MAX},
        {5, 0, 2000, 1000, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadAllowance::proportional(c.bytes, c.perByte, c.fixed, c.cap), c.expected) << c.bytes << " " << c.cap;
}

TEST(AllowanceRule, AFilesAllowanceIsItsRuleBoundedByTheCap) {
    constexpr AllowanceRule rule{8, 16, 1000};
    struct Case {
        int64_t fileBytes, total;
    } cases[] = {
        {0, 16}, {-5, 16}, {10, 96}, {123, 1000}, {122, 992}, {INT64_MAX, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rule.totalFor(c.fileBytes), c.total) << c.fileBytes;
        const LoadAllowance a = rule.forFile(c.fileBytes);
        EXPECT_EQ(a.total(), c.total) << c.fileBytes;
        EXPECT_EQ(a.left(), c.total) << c.fileBytes;
    }
    static_assert(AllowanceRule{3, 8, 100}.totalFor(4) == 20, "a rule is a constant expression");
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

// Lines allowed in runs count as the same lines allowed one by one.
TEST(RepeatedLines, ARunOfLinesIsAllowedAsItsLinesOneByOne) {
    for (int64_t shown : {INT64_C(0), INT64_C(1), INT64_C(20), INT64_C(64)}) {
        RepeatedLines runs(shown), single(shown);
        for (int64_t run : {INT64_C(0), INT64_C(7), INT64_C(1), INT64_C(30), INT64_C(62)}) {
            int64_t written = 0;
            for (int64_t i = 0; i < run; ++i) written += single.allow();
            EXPECT_EQ(runs.allowMany(run), written) << shown << " " << run;
            EXPECT_EQ(runs.held(), single.held());
            EXPECT_EQ(runs.nextShown(), single.nextShown());
        }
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

// A claim reads nothing and leaves the reader where it stood; it takes its objects only once the
// data agreed, and a refusal takes nothing.
TEST(ClaimTable, RefusesBeforeTakingAndSaysWhichBound) {
    std::vector<uint8_t> bytes(64, 7);
    RecordReader in;
    ASSERT_TRUE(in.openMemory(bytes.data(), bytes.size()));
    constexpr int64_t kNone = -1;   // no allowance given
    struct Case {
        const char* name;
        int64_t at, count, fileEach, allowance, heldEach;
        TableRead expected;
        int64_t left;
    } cases[] = {
        {"whole, every byte", 0, 8, 8, 1000, 100, TableRead::Whole, 200},
        {"whole at the end", 40, 2, 12, 24, 12, TableRead::Whole, 0},
        {"whole without an allowance", 63, 1, 1, kNone, 4, TableRead::Whole, kNone},
        {"none, far outside", 1000, 0, 8, 10, 4, TableRead::Whole, 10},
        {"none, at a negative offset", -8, 0, 8, 10, 4, TableRead::Whole, 10},
        {"negative", 0, -1, 8, 1000, 4, TableRead::Negative, 1000},
        {"one record past the end", 40, 3, 12, 1000, 4, TableRead::PastEnd, 1000},
        {"the records fit, not the offset", 65, 1, 1, 1000, 4, TableRead::PastEnd, 1000},
        {"a negative offset", -1, 1, 1, 1000, 4, TableRead::PastEnd, 1000},
        {"a count no product holds", 0, INT64_MAX, 8, kNone, 8, TableRead::PastEnd, kNone},
        {"past the end and the allowance", 0, 9, 8, 0, 4, TableRead::PastEnd, 0},
        {"one object more than left", 0, 8, 8, 799, 100, TableRead::OverAllowance, 799},
        {"objects no product holds", 0, 64, 1, INT64_MAX, INT64_MAX / 32, TableRead::OverAllowance, INT64_MAX},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(in.seek(5));
        LoadAllowance allowance(c.allowance);
        LoadAllowance* given = c.allowance == kNone ? nullptr : &allowance;
        EXPECT_EQ(claimTable(in, c.at, c.count, c.fileEach, c.heldEach, given), c.expected) << c.name;
        if (given) {
            EXPECT_EQ(allowance.left(), c.left) << c.name;
        }
        EXPECT_EQ(in.tell(), 5) << c.name;
    }
}
