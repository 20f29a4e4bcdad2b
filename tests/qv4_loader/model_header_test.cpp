// The shared model header's skeleton blocks, read from the writers' bytes at a base inside a
// larger buffer, and the damaged forms that must fail without reading outside the data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Dumps.h"
#include "QV_initial_loader/QV4_Loader/QV4ModelHeader.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV4ModelHeaderWriter.h"

namespace f = qv4_header_field;

namespace {

constexpr size_t kBase = 64;

struct Written {
    ByteWriter bytes;
    QV4HeaderLayout layout;
    qv4_model_header header{};
};

Written writeAtBase(const QV4Skeleton& s) {
    Written w;
    w.bytes.zeros(kBase);
    w.layout = writeQV4ModelHeader(w.bytes, s);
    return w;
}

void refreshHeader(Written& w) {
    std::memcpy(&w.header, w.bytes.data().data() + kBase, sizeof w.header);
}

int32_t load(Written& w, qv4_model_header_dynamic& d) {
    refreshHeader(w);
    RecordReader in;
    in.openMemory(w.bytes.data().data(), w.bytes.size());
    return d.loadData(static_cast<int32_t>(kBase), &w.header, in);
}

QV4Skeleton fullSkeleton() {
    QV4Skeleton s = qv4ChainSkeleton(3);
    s.texSetIDs = {7, 8};
    s.texIDMapping = {0, 11, 1, 12};
    s.quatData = {{16384, 0, 0}, {-1, 2, -3}};
    s.assemblies = {std::vector<uint8_t>(16, 0xAB), {}, std::vector<uint8_t>(8, 1)};
    for (int i = 0; i < 32; ++i) s.extents[i] = static_cast<float>(i);
    return s;
}

bool sameMatrix(const Matrix4& m, const QV4Matrix& expected) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m.m[i] - expected[i]) > 1e-6f) return false;
    return true;
}

using qvtest::errorLog;

} // namespace

TEST(QV4ModelHeader, ReadsEveryBlockFromTheBaseAndTransposesTheMatricesOnce) {
    qvtest::ScopedTempCwd cwd;
    const QV4Skeleton s = fullSkeleton();
    Written w = writeAtBase(s);
    qv4_model_header_dynamic d;
    EXPECT_EQ(load(w, d), 4);
    ASSERT_EQ(d.matSet1.size(), 3u);
    ASSERT_EQ(d.matSet2.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(sameMatrix(d.matSet1[j], s.joints[j])) << j;
        EXPECT_TRUE(sameMatrix(d.matSet2[j], s.bones[j])) << j;
        EXPECT_EQ(d.boneJoint(j), j);
        EXPECT_EQ(d.buildData[2 * j], j + 1);
    }
    EXPECT_EQ(d.hierarchy, (std::vector<uint8_t>{255, 0, 1}));
    EXPECT_EQ(d.texSetIDs, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(d.texIDMapping, (std::vector<int32_t>{0, 11, 1, 12}));
    ASSERT_EQ(d.quatData.size(), 2u);
    EXPECT_EQ(d.quatData[1].z, -3);
    ASSERT_EQ(d.quatAssemblies.size(), 3u);
    EXPECT_EQ(d.quatAssemblies[0].count, 2);
    EXPECT_EQ(d.quatAssemblies[0].entries, std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(d.quatAssemblies[1].count, 0);
    EXPECT_EQ(d.extents[7].w, 31.0f);
    EXPECT_TRUE(sameMatrix(d.q2, qv4Identity()));
}

TEST(QV4ModelHeader, AnAffineBlockReturns64AndIsNotTransposed) {
    qvtest::ScopedTempCwd cwd;
    QV4Skeleton s = fullSkeleton();
    s.hasAffine = true;
    s.qa1 = {1, -2, 3, -4};
    s.q2 = qv4Translation(5, 6, 7);
    Written w = writeAtBase(s);
    qv4_model_header_dynamic d;
    EXPECT_EQ(load(w, d), 64);
    EXPECT_EQ(d.qa1[1], -2);
    EXPECT_EQ(d.q2.m[3], 5.0f);

    // A second model without an affine block keeps qa1 and q2 and holds only its own blocks.
    Written plain = writeAtBase(qv4ChainSkeleton(1));
    EXPECT_EQ(load(plain, d), 4);
    EXPECT_EQ(d.q2.m[3], 5.0f);
    EXPECT_EQ(d.qa1[3], -4);
    EXPECT_EQ(d.matSet1.size(), 1u);
    EXPECT_TRUE(d.texSetIDs.empty());
    EXPECT_TRUE(d.quatAssemblies.empty());
}

TEST(QV4ModelHeader, AMissingHeaderOrReaderReturnsZeroAndKeepsTheBlocks) {
    qvtest::ScopedTempCwd cwd;
    Written w = writeAtBase(fullSkeleton());
    qv4_model_header_dynamic d;
    ASSERT_EQ(load(w, d), 4);
    RecordReader closed;
    EXPECT_EQ(d.loadData(-1, nullptr, closed), 0);
    EXPECT_EQ(d.loadData(static_cast<int32_t>(kBase), &w.header, closed), 0);
    EXPECT_EQ(d.matSet1.size(), 3u);
}

struct DamageCase {
    const char* what;
    size_t field;            // header field patched (offset from the base), or 0 for the assembly
    int32_t value;
    const char* logged;
    bool emptied;            // a failed assembly releases everything
};

class QV4ModelHeaderDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(QV4ModelHeaderDamage, FailsWithTheBlocksContextAndNoReadOutside) {
    qvtest::ScopedTempCwd cwd;
    const DamageCase& c = GetParam();
    Written w = writeAtBase(fullSkeleton());
    if (c.field) w.bytes.patchI32(kBase + c.field, c.value);
    else w.bytes.patchI32(w.layout.assemblyRecords + 16, c.value);   // the third assembly's count
    qv4_model_header_dynamic d;
    EXPECT_EQ(load(w, d), 0);
    EXPECT_NE(errorLog().find(c.logged), std::string::npos) << errorLog();
    if (c.emptied) {
        EXPECT_TRUE(d.matSet1.empty());
        EXPECT_TRUE(d.quatAssemblies.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, QV4ModelHeaderDamage,
    ::testing::Values(
        DamageCase{"negative joints", f::numMatSet1, -1, "Could not read first matrix set - ERROR: -1 records", false},
        DamageCase{"joints past the end", f::numMatSet1, 0x7fffffff, "Could not read first matrix set - ERROR", false},
        DamageCase{"bones offset outside", f::offsetMatSet2, 1 << 30, "Could not read 2nd matrix set", false},
        DamageCase{"hierarchy past the end", f::offsetSeqDat1, -100000, "Could not read 1st Sequence set", false},
        DamageCase{"tex ids", f::numTexSetIDs, 1 << 29, "Could not read tex IDs", false},
        DamageCase{"mapping", f::numTexIDMapping, -5, "Could not read Q3 Array", false},
        DamageCase{"quat data", f::numQuatData, 1 << 28, "Could not read quat data", false},
        DamageCase{"assembly records", f::numQ5_mh, 1 << 28, "Couldn't read the quat assembly data", true},
        DamageCase{"assembly count -1", 0, -1, "Couldn't read the quat assembly data - 3 of 3", true},
        DamageCase{"assembly count huge", 0, 1 << 27, "Could not read build data", true},
        DamageCase{"extents", f::offsetExtents, 1 << 30, "Could not read extents", false},
        DamageCase{"q7 long", f::offset_q7_mh, -1000, "Could not read q7_mh offset", false}),
    [](const ::testing::TestParamInfo<DamageCase>& testInfo) {
        std::string n = testInfo.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(QV4ModelHeader, AnAffineOffsetPastTheEndFailsOnQa1) {
    qvtest::ScopedTempCwd cwd;
    Written w = writeAtBase(fullSkeleton());
    w.bytes.patchI32(w.layout.q7Long, 1 << 30);
    qv4_model_header_dynamic d;
    EXPECT_EQ(load(w, d), 0);
    EXPECT_NE(errorLog().find("Could not read qa1"), std::string::npos);
}

TEST(QV4ModelHeader, ZeroCountsReadNothingWhereverTheirOffsetsPoint) {
    qvtest::ScopedTempCwd cwd;
    Written w = writeAtBase(QV4Skeleton{});
    w.bytes.patchI32(kBase + f::offsetMatSet1, -12345);
    w.bytes.patchI32(kBase + f::offsetQuatData, 1 << 30);
    qv4_model_header_dynamic d;
    EXPECT_EQ(load(w, d), 4);
    EXPECT_TRUE(d.matSet1.empty());
}

TEST(QV4ModelHeader, TheCopyTakesItsLengthsFromTheHeader) {
    qvtest::ScopedTempCwd cwd;
    QV4Skeleton s = fullSkeleton();
    s.hasAffine = true;
    s.q2 = qv4Translation(1, 2, 3);
    Written w = writeAtBase(s);
    qv4_model_header_dynamic d;
    ASSERT_EQ(load(w, d), 64);
    qv4_model_header_dynamic copy;
    copy.assign(d, &w.header);
    EXPECT_EQ(copy.hierarchy, d.hierarchy);
    EXPECT_EQ(copy.quatAssemblies[0].entries, d.quatAssemblies[0].entries);
    EXPECT_EQ(copy.q2.m[7], 2.0f);
    copy.assign(copy, &w.header);   // self-assignment changes nothing
    EXPECT_EQ(copy.matSet1.size(), 3u);
    copy.assign(d, nullptr);
    EXPECT_EQ(copy.matSet1.size(), 3u);
    d.release();
    EXPECT_TRUE(d.matSet2.empty());
    EXPECT_EQ(d.q2.m[11], 3.0f);
}

TEST(QV4ModelHeader, QuatFromShortsCompletesW) {
    const Quaternion q = quatFromShorts(0, 0, 0);
    EXPECT_NEAR(q.w, -1.0f, 2e-3f);
    const Quaternion h = quatFromShorts(23170, 0, 0);   // about sin(45 degrees)
    EXPECT_NEAR(h.x, 0.7071f, 3e-3f);
    EXPECT_NEAR(h.w, -0.7071f, 3e-3f);
}

TEST(QV4ModelHeader, DumpsNameEveryFieldAndBlock) {
    qvtest::ScopedTempCwd cwd;
    Written w = writeAtBase(fullSkeleton());
    qv4_model_header_dynamic d;
    ASSERT_EQ(load(w, d), 4);
    dumpModelHeader(w.header);
    d.dump(w.header);
    const std::string log = errorLog();
    for (const char* text : {"QV4 M O D E L   H E A D E R  (size 128)", "\tLong  h->numMatSet1: 3",
                             "\tFloat h->q6_mh: 0.000000", "\tLong  h->f9_mh: 0", "Matrix Set 1 (3 matrices)",
                             "\th->matSet1[ k ][2]: \n\t[[ ", "Model Build Data (6 bones)", "\t5:\t2",
                             "\th->texIDMapping[ k * 2 + 1 ]: [ 0000000c ]", "Maybe Quat Data (2 quat)",
                             "\t      h->extents[ k ]: 28.000000 29.000000 30.000000 31.000000",
                             "\th->q2: \n\t[[ 1.000"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
    EXPECT_NE(qvtest::readFile("Test.txt").find("   1 - [ ffffffff 0002 fffffffd ]"), std::string::npos);
}
