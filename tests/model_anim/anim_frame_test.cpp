// Frame decoding of both editions' animation frames, read from writer-made bytes in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Kestrun/Math/FastMath.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tools/writers/QVAnimWriter.h"

namespace {

const std::vector<uint8_t> kChain = {0xFF, 0, 1, 2};

QVAnimJoint joint(uint32_t code, float angleX = 0.0f) {
    QVAnimJoint j;
    j.code = code;
    qvPackAxisAngle(1, 0, 0, angleX, j.ang);
    qvPackAxisAngle(0, 0, 1, 0.3f, j.ang2);
    return j;
}

struct Read {
    int32_t result;
    int64_t position;
    QV_AnimSet set;
};

Read readFrame(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& parents, bool edition2 = false) {
    RecordReader in;
    in.openMemory(bytes.data(), bytes.size());
    Read r;
    r.result = r.set.LoadAnimSet(in, parents.data(), static_cast<int32_t>(parents.size()), edition2);
    r.position = in.tell();
    return r;
}

// Two frames back to back, so the word after the first is there to be read.
std::vector<uint8_t> twoFrames(const QVAnimFrame& frame, const std::vector<uint8_t>& parents) {
    return qvAnimFramesBytes({frame, frame}, parents);
}

bool isTransposeOf(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(a.m[r * 4 + c] - b.m[c * 4 + r]) > 1e-6f) return false;
    return true;
}

} // namespace

TEST(AnimFrame, FourJointChainReadsFortyBytes) {
    QVAnimFrame frame;
    frame.joints = {joint(1), joint(1), joint(1), joint(1)};
    const Read r = readFrame(twoFrames(frame, kChain), kChain);
    EXPECT_EQ(r.result, 4);
    EXPECT_EQ(r.position, 40);
    EXPECT_EQ(r.set.m_lNumSet1, 4);
    EXPECT_EQ(r.set.m_lNumSet2, 0);
    EXPECT_EQ(r.set.m_lNumBlocks, 1);
}

TEST(AnimFrame, RecordSizeFollowsCodeAndRoot) {
    struct Case { uint8_t parent; uint32_t code; int64_t bytes; int set2; };
    const Case cases[] = {
        {0xFF, 0, 0, 0}, {0xFF, 4, 18, 0}, {0xFF, 8, 18, 0}, {0xFF, 12, 18, 0}, {0xFF, 1, 18, 0},
        {0, 0, 0, 0},    {0, 4, 0, 0},     {0, 8, 0, 0},     {0, 12, 0, 0},     {0, 1, 6, 0},
        {0, 2, 12, 1},   {0, 3, 12, 1},    {0, 5, 6, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> parents = {0xFF, c.parent == 0xFF ? uint8_t{0xFF} : uint8_t{0}};
        QVAnimFrame frame;
        frame.joints = {joint(0), joint(c.code, 0.4f)};
        const Read r = readFrame(twoFrames(frame, parents), parents);
        SCOPED_TRACE(testing::Message() << "parent " << int(c.parent) << " code " << c.code);
        EXPECT_EQ(r.result, 2);
        EXPECT_EQ(r.position, 4 + c.bytes);
        EXPECT_EQ(r.set.m_lNumSet2, c.set2);
    }
}

TEST(AnimFrame, EditionThreeTransposesOnlyCodesWithoutBitTwo) {
    const std::vector<uint8_t> parents = {0xFF, 0, 0, 0};
    QVAnimFrame frame;
    frame.joints = {joint(0), joint(1, 0.5f), joint(5, 0.5f), joint(9, 0.5f)};
    const Read r = readFrame(twoFrames(frame, parents), parents);
    ASSERT_EQ(r.result, 4);
    const Matrix4& t0 = r.set.m_pcSet1Mat[1];
    const Matrix4& t4 = r.set.m_pcSet1Mat[2];
    const Matrix4& t8 = r.set.m_pcSet1Mat[3];
    EXPECT_TRUE(isTransposeOf(t0, t4));
    EXPECT_TRUE(isTransposeOf(t8, t4));
    EXPECT_GT(std::fabs(t4.m[6] - t4.m[9]), 0.5f);  // a real rotation, so the test can tell

    const Read e2 = readFrame(twoFrames(frame, parents), parents, true);
    EXPECT_TRUE(isTransposeOf(e2.set.m_pcSet1Mat[1], t0));  // edition 2 never transposes here
}

TEST(AnimFrame, RootPositionStaysInTheTranslationColumn) {
    const std::vector<uint8_t> parents = {0xFF};
    QVAnimFrame frame;
    frame.joints = {joint(1, 0.7f)};
    frame.joints[0].pos[0] = 3.0f;
    frame.joints[0].pos[1] = -4.0f;
    frame.joints[0].pos[2] = 5.0f;
    const Read r = readFrame(twoFrames(frame, parents), parents);
    ASSERT_EQ(r.result, 1);
    const Matrix4& m = r.set.m_pcSet1Mat[0];
    EXPECT_FLOAT_EQ(m.m[3], 3.0f);
    EXPECT_FLOAT_EQ(m.m[7], -4.0f);
    EXPECT_FLOAT_EQ(m.m[11], 5.0f);
    EXPECT_FLOAT_EQ(m.m[12], 0.0f);
    EXPECT_FLOAT_EQ(m.m[13], 0.0f);
    EXPECT_FLOAT_EQ(m.m[14], 0.0f);
    EXPECT_FLOAT_EQ(r.set.m_pcJointPose[0].trans.y, -4.0f);
}

TEST(AnimFrame, BlocksFollowTheFlagWordsUpperHalf) {
    std::vector<uint8_t> parents(16, 0);
    parents[0] = 0xFF;
    QVAnimFrame frame;
    for (int j = 0; j < 16; ++j) frame.joints.push_back(joint(1));
    const Read r = readFrame(twoFrames(frame, parents), parents);
    EXPECT_EQ(r.set.m_lNumBlocks, 2);
    EXPECT_EQ(r.result, 16);
    EXPECT_EQ(r.position, 4 + 18 + 7 * 6 + 4 + 8 * 6);

    // Upper half zero: the frame ends after the first block; the later joints are not covered.
    ByteWriter early;
    early.u32(0x00001111);
    early.zeros(18 + 3 * 6);
    early.u32(0x11111111);
    const Read e = readFrame(early.data(), parents);
    EXPECT_EQ(e.set.m_lNumBlocks, 1);
    EXPECT_EQ(e.result, 8);
    EXPECT_EQ(e.position, 4 + 18 + 3 * 6);
}

TEST(AnimFrame, JointLimitIs299) {
    for (int joints : {299, 300}) {
        std::vector<uint8_t> parents(static_cast<size_t>(joints), 0);
        parents[0] = 0xFF;
        QVAnimFrame frame;
        for (int j = 0; j < joints; ++j) frame.joints.push_back(joint(1));
        const Read r = readFrame(twoFrames(frame, parents), parents);
        EXPECT_EQ(r.result, joints == 299 ? 299 : 0) << joints;
        EXPECT_EQ(r.set.m_lNumSet1, joints == 299 ? 299 : 0);
    }
}

TEST(AnimFrame, LastFrameOfTheDataIsKept) {
    QVAnimFrame frame;
    frame.joints = {joint(1), joint(1), joint(1), joint(1)};
    const std::vector<uint8_t> one = qvAnimFramesBytes({frame}, kChain);
    const Read r = readFrame(one, kChain);
    EXPECT_EQ(r.result, 4);
    EXPECT_EQ(r.position, static_cast<int64_t>(one.size()));
}

TEST(AnimFrame, DamagedFramesFailAndKeepTheSet) {
    QVAnimFrame frame;
    frame.joints = {joint(1), joint(3), joint(1), joint(1)};
    const std::vector<uint8_t> good = twoFrames(frame, kChain);
    struct Case { size_t cut; };
    for (size_t cut : {size_t{0}, size_t{2}, size_t{10}, size_t{25}, size_t{30}, size_t{40}}) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(cut));
        RecordReader in;
        in.openMemory(bytes.data(), bytes.size());
        QV_AnimSet set;
        set.m_lNumSet1 = 7;  // a marker the failure must leave
        EXPECT_EQ(set.LoadAnimSet(in, kChain.data(), 4, false), 0) << cut;
        EXPECT_EQ(set.m_lNumSet1, 7) << cut;
    }
}

TEST(AnimFrame, GetMatrixClampsItsIndex) {
    QVAnimFrame frame;
    frame.joints = {joint(1, 0.1f), joint(1, 0.2f), joint(1, 0.3f), joint(1, 0.4f)};
    const Read r = readFrame(twoFrames(frame, kChain), kChain);
    EXPECT_EQ(r.set.getMatrix(-5), &r.set.m_pcSet1Mat[0]);
    EXPECT_EQ(r.set.getMatrix(7), &r.set.m_pcSet1Mat[3]);
    QV_AnimSet empty;
    EXPECT_FLOAT_EQ(empty.getMatrix(0)->m[0], 1.0f);
}

namespace {

// The steps of the decoders with the engine's normalisation (fastInvSqrt of the squared sum,
// which leaves a length about 0.17 % short of 1): `times` normalisations where the decoder takes two.
struct Q4 {
    float x, y, z, w;
};

Q4 normalized(Q4 q) {
    const float k = fastInvSqrt(((q.x * q.x + q.y * q.y) + q.z * q.z) + q.w * q.w);
    return {q.x * k, q.y * k, q.z * k, q.w * k};
}

Q4 withW(Q4 q) {
    const float radicand = ((1.0f - q.x * q.x) - q.y * q.y) - q.z * q.z;
    q.w = radicand >= 0.0f ? -static_cast<float>(std::sqrt(static_cast<double>(radicand))) : 0.0f;
    return q;
}

Q4 packed(int16_t a, int16_t b, int16_t c) { return {a / 32768.0f, b / 32768.0f, c / 32768.0f, 0.0f}; }

Q4 decodeSteps(int16_t a, int16_t b, int16_t c, int times) {
    Q4 q = withW(packed(a, b, c));
    for (int i = 0; i < times; ++i) q = normalized(q);
    return q;
}

Q4 decodeNormFirstSteps(int16_t a, int16_t b, int16_t c, int times) {
    Q4 q = packed(a, b, c);
    if (times > 1) q = normalized(q);
    return normalized(withW(q));
}

float apart(const Quaternion& got, const Q4& q) {
    return std::max({std::fabs(got.x - q.x), std::fabs(got.y - q.y), std::fabs(got.z - q.z), std::fabs(got.w - q.w)});
}

} // namespace

TEST(AnimDecode, PackedRotationsTakeTwoNormalisations) {
    const int16_t cases[][3] = {{0, 0, 0}, {32767, 0, 0}, {16384, -8192, 4096}, {-20000, 9000, 15000}, {100, -200, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " " << c[1] << " " << c[2]);
        const Quaternion q = QV_AnimSet::decodePackedQuat(c[0], c[1], c[2]);
        // Near unit length a further normalisation moves the components by a few millionths.
        EXPECT_LT(apart(q, decodeSteps(c[0], c[1], c[2], 2)), 2e-7f);
        EXPECT_GT(apart(q, decodeSteps(c[0], c[1], c[2], 1)), 2e-6f);
        const Quaternion n = QV_AnimSet::decodePackedQuatNormFirst(c[0], c[1], c[2]);
        EXPECT_LT(apart(n, decodeNormFirstSteps(c[0], c[1], c[2], 2)), 2e-7f);
        if (c[0] != 0 || c[1] != 0 || c[2] != 0) {
            EXPECT_GT(apart(n, decodeNormFirstSteps(c[0], c[1], c[2], 1)), 2e-6f);
        }
    }
    // (0, 0, 0) is w = -1 normalised twice; (16384, -8192, 4096) has x = 0.5, y = -0.25, z = 0.125.
    EXPECT_NEAR(QV_AnimSet::decodePackedQuat(0, 0, 0).w, -1.0f, 0.004f);
    const Quaternion hand = QV_AnimSet::decodePackedQuat(16384, -8192, 4096);
    EXPECT_NEAR(hand.w / hand.x, -2.0f * std::sqrt(1.0f - 0.328125f), 1e-5f);
}

// The frame reader normalises the decoded rotation once more: where the decoder normalised the
// four components only once (edition 2's normalise-first test decoder, code bits 8), that is the
// second normalisation. The pose holds the inverse of the rotation.
TEST(AnimDecode, AFramesRotationIsNormalisedOnceMoreAfterTheDecode) {
    const std::vector<uint8_t> parents = {0xFF, 0};
    const int16_t a = 16384, b = -8192, c = 4096;
    QVAnimFrame frame;
    frame.joints = {joint(1), joint(9)};
    frame.joints[1].ang[0] = a;
    frame.joints[1].ang[1] = b;
    frame.joints[1].ang[2] = c;
    const Q4 once = decodeNormFirstSteps(a, b, c, 2);
    const Q4 twice = normalized(once);
    ASSERT_GT(apart(Quaternion{once.x, once.y, once.z, once.w}, twice), 2e-6f);   // the test can tell
    o_test_mode = true;
    testSwap8 = 1;
    testUse1st8 = 1;
    const Read r = readFrame(twoFrames(frame, parents), parents, true);
    o_test_mode = false;
    testSwap8 = 0;
    testUse1st8 = 0;
    ASSERT_EQ(r.result, 2);
    Quaternion inverse;
    quatInverse(Quaternion{twice.x, twice.y, twice.z, twice.w}, inverse);
    EXPECT_LT(apart(r.set.m_pcJointPose[1].rot, Q4{inverse.x, inverse.y, inverse.z, inverse.w}), 2e-7f);
}

TEST(AnimDecode, EditionTwoTestFlagsChooseTheDecoder) {
    const std::vector<uint8_t> parents = {0xFF, 0};
    QVAnimFrame frame;
    frame.joints = {joint(0), joint(1)};
    qvPackRotation(0.6f, 0.0f, 0.0f, -0.8f, frame.joints[1].ang);
    const std::vector<uint8_t> bytes = twoFrames(frame, parents);
    o_test_mode = true;
    testSwap0 = 1;
    const Read swapped = readFrame(bytes, parents, true);
    o_test_mode = false;
    testSwap0 = 0;
    const Read plain = readFrame(bytes, parents, true);
    // x and y exchanged: a rotation about y in place of one about x.
    EXPECT_NEAR(plain.set.m_pcJointPose[1].rot.x, -0.6f, 0.003f);
    EXPECT_NEAR(swapped.set.m_pcJointPose[1].rot.y, -0.6f, 0.003f);
    EXPECT_NEAR(swapped.set.m_pcJointPose[1].rot.x, 0.0f, 0.003f);
}

TEST(AnimFrames, SeriesKeepsTheFramesBeforeADamagedOne) {
    QVAnimFrame frame;
    frame.joints = {joint(1), joint(1), joint(1), joint(1)};
    std::vector<uint8_t> bytes = qvAnimFramesBytes({frame, frame, frame}, kChain);
    bytes.resize(40 * 2 + 10);  // the third frame is cut inside its records
    RecordReader in;
    in.openMemory(bytes.data(), bytes.size());
    QV_Anim_Loader holder;
    holder.m_lCurFrame = 5;
    EXPECT_EQ(holder.loadAnimFrames(in, kChain.data(), 4, static_cast<int64_t>(bytes.size()), true), 2);
    EXPECT_EQ(holder.m_lNumFrames, 2);
    EXPECT_EQ(holder.m_bLoaded, 1);
    EXPECT_EQ(holder.m_lCurFrame, 5);  // a failing series leaves the frame number

    // An empty allowance reads nothing and keeps the earlier frames.
    RecordReader none;
    none.openMemory(bytes.data(), 0);
    EXPECT_EQ(holder.loadAnimFrames(none, kChain.data(), 4, 0, true), 0);
    EXPECT_EQ(holder.m_lNumFrames, 2);

    const std::vector<uint8_t> whole = qvAnimFramesBytes({frame, frame, frame}, kChain);
    RecordReader all;
    all.openMemory(whole.data(), whole.size());
    EXPECT_EQ(holder.loadAnimFrames(all, kChain.data(), 4, static_cast<int64_t>(whole.size()), true), 3);
    EXPECT_EQ(holder.m_lCurFrame, 0);
}

TEST(AnimFrames, AnmNameComesFromTheFileNamePart) {
    EXPECT_EQ(animNameForModel("data/chr/hero.mdl"), "data/chr/hero.anm");
    EXPECT_EQ(animNameForModel("hero"), "hero.anm");
    EXPECT_EQ(animNameForModel("data.d/chr/hero"), "data.d/chr/hero.anm");
    EXPECT_EQ(animNameForModel("C:\\q.2\\hero"), "C:\\q.2\\hero.anm");
    EXPECT_EQ(animNameForModel("a/b.c.mdl"), "a/b.c.anm");
}

TEST(AnimFrames, ReleaseEmptiesTheHolder) {
    QV_Anim_Loader holder;
    holder.m_lNumFrames = 3;
    holder.m_pcFrames.resize(3);
    holder.m_bLoaded = 1;
    holder.m_lAnimIndex = 4;
    holder.m_szAnimName = "x.anm";
    holder.m_pcDispMat.resize(2);
    holder.ReleaseData();
    EXPECT_EQ(holder.m_lNumFrames, 0);
    EXPECT_TRUE(holder.m_pcFrames.empty());
    EXPECT_EQ(holder.m_bLoaded, 0);
    EXPECT_EQ(holder.m_lAnimIndex, -1);
    EXPECT_TRUE(holder.m_szAnimName.empty());
    EXPECT_TRUE(holder.m_pcDispMat.empty());
}
