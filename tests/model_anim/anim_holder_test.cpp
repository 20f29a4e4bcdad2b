// The holder's search of a character archive for an actor's animations, from archives the
// writers make: which records match, the step to the next one and back to the first, and the
// bound on what a record of zero words (a hole in the archive) may decode into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "tests/support/BytesRead.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QVAnimWriter.h"

namespace {

const std::vector<uint8_t> kChain = {0xFF, 0, 1, 2};
constexpr int32_t kModel = 5;

// An animation of the chain whose frame count tells the record it came from.
std::vector<uint8_t> anim(int32_t modelID, int frames) {
    return qv3AnimItemBytes(modelID, qvSwingFrames(kChain, frames, 0.4f, {1}), kChain);
}

struct Attached {
    QV3_Actor actor;
    QV_Anim_Loader holder;

    Attached(const std::string& archive, int32_t modelID, const std::vector<uint8_t>& parents = kChain) {
        actor.fileName = archive;
        actor.baseHeader.modelID = modelID;
        actor.dataHeader.numMatSet1 = static_cast<int32_t>(parents.size());
        actor.matSet1.assign(parents.size(), Matrix4());
        actor.matSeq1 = parents;
        holder.m_pcActor = &actor;
    }
    // The record and the frame count of what is loaded.
    std::pair<int32_t, int32_t> loaded() const { return {holder.m_lAnimIndex, holder.m_lNumFrames}; }
};

using qvtest::errorLog;

// What the frame memory bound counts of the holder's frames, less the allocator's share.
int64_t heldByFrames(const QV_Anim_Loader& holder) {
    int64_t held = 0;
    for (const QV_AnimSet& f : holder.m_pcFrames)
        held += static_cast<int64_t>(sizeof(QV_AnimSet) + 4 + (64 + sizeof(JointPose)) * f.m_pcSet1Mat.size());
    return held;
}

const char kFramesBoundLine[] = "anim frames fill the ";

using Loaded = std::pair<int32_t, int32_t>;

} // namespace

TEST(AnimSearch, FindsTheModelsRecordsInOrderAndWrapsBackToTheFirst) {
    qvtest::ScopedTempCwd cwd;
    QV3ArcWriter a;
    a.addItem({1, 2, 3, 4});                  // 0: a long of 0x04030201, no animation
    a.addItem(anim(9, 4));                    // 1: another model's
    a.addItem(anim(0, 5));                    // 2: id 0
    a.addItem(anim(-1, 6));                   // 3: id -1
    for (int i = 4; i < 7; ++i) a.addItem(anim(9, 1));
    a.addItem(anim(kModel, 3));               // 7
    for (int i = 8; i < 12; ++i) a.addItem({7, 7, 7, 7});
    a.addItem(anim(kModel, 2));               // 12
    a.addItem({8, 8, 8, 8});                  // 13
    ASSERT_TRUE(a.writeSparse("chra.arc"));

    Attached m("chra.arc", kModel);
    EXPECT_EQ(m.holder.LoadAnim(nullptr, -1, 0), 3);
    EXPECT_EQ(m.loaded(), Loaded(7, 3));
    EXPECT_TRUE(m.holder.loadNextAnim(nullptr));
    EXPECT_EQ(m.loaded(), Loaded(12, 2));
    EXPECT_TRUE(m.holder.loadNextAnim(nullptr));   // nothing behind 12: back to the first
    EXPECT_EQ(m.loaded(), Loaded(7, 3));
    // Behind the last record the search starts at record 0.
    EXPECT_EQ(m.holder.LoadAnim(nullptr, -1, 13), 3);
    EXPECT_EQ(m.loaded(), Loaded(7, 3));
    // Records whose first long is 0 or -1 never match, and a failed search keeps what is loaded.
    EXPECT_EQ(m.holder.LoadAnim(nullptr, 0, 0), 0);
    EXPECT_EQ(m.loaded(), Loaded(7, 3));
    Attached minusOne("chra.arc", -1);
    EXPECT_EQ(minusOne.holder.LoadAnim(nullptr, -1, 0), 0);
    EXPECT_EQ(minusOne.holder.m_bLoaded, 0);
}

TEST(AnimSearch, AnAnimationInRecordZeroIsFoundAgain) {
    qvtest::ScopedTempCwd cwd;
    QV3ArcWriter a;
    a.addItem(anim(kModel, 3));   // 0
    a.addItem({1, 1, 1, 1});
    a.addItem({2, 2, 2, 2});
    a.addItem(anim(kModel, 2));   // 3
    ASSERT_TRUE(a.writeSparse("chrb.arc"));
    Attached m("chrb.arc", kModel);
    EXPECT_EQ(m.holder.LoadAnim(nullptr, -1, 0), 3);
    EXPECT_EQ(m.loaded(), Loaded(0, 3));
    // Record 0 as the previous record starts the search at record 0 again, as -1 does.
    EXPECT_TRUE(m.holder.loadNextAnim(nullptr));
    EXPECT_EQ(m.loaded(), Loaded(0, 3));
    EXPECT_EQ(m.holder.LoadAnim(nullptr, -1, -1), 3);
    EXPECT_EQ(m.loaded(), Loaded(0, 3));
    // From record 1 on the next one is 3.
    EXPECT_EQ(m.holder.LoadAnim(nullptr, -1, 1), 2);
    EXPECT_EQ(m.loaded(), Loaded(3, 2));
}

TEST(AnimSearch, ARecordOfZeroWordsStopsAtTheFrameBound) {
    struct Case {
        size_t joints;
        int64_t zeros;
    } cases[] = {{1, int64_t{1} << 20}, {40, int64_t{4} << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joints);
        qvtest::ScopedTempCwd cwd;
        QV3ArcWriter a;
        a.addItem({kModel, 0, 0, 0}, 4 + c.zeros);   // the model id, then a hole of zeros
        ASSERT_TRUE(a.writeSparse("chrz.arc"));
        std::vector<uint8_t> parents(c.joints, 0);
        parents[0] = 0xFF;
        Attached m("chrz.arc", kModel, parents);
        const int64_t readBefore = qvtest::bytesReadSoFar();
        const int32_t frames = m.holder.LoadAnim(nullptr, -1, 0);
        const int64_t read = qvtest::bytesReadSoFar() - readBefore;
        // Each four-byte frame of identities is kept until the frame bound, and the load says so once.
        EXPECT_EQ(frames, kAnimMaxFrames);
        EXPECT_LE(heldByFrames(m.holder), kAnimMaxFrames * animFrameHeapBytes(1, 8, 0));
        const std::string log = errorLog();
        const std::string line = "ERROR: " + std::to_string(kAnimMaxFrames) + " anim frames fill the " +
                                 std::to_string(kAnimMaxFrames) + " frames an animation may hold - the frames from offset " +
                                 std::to_string(a.itemOffset(0) + 4 + 4 * kAnimMaxFrames) + " on are not read";
        ASSERT_NE(log.find(line), std::string::npos) << log.substr(0, 2000);
        EXPECT_EQ(log.find(kFramesBoundLine, log.find(kFramesBoundLine) + 1), std::string::npos);
        // Read up to the bound and no further, whatever the record's length: the frames' four-byte
        // words, the archive's index and a window of the reader on either side.
        EXPECT_GE(readBefore, 0) << "no /proc/self/io";
        EXPECT_LE(read, 4 * int64_t{kAnimMaxFrames} + (128 << 10)) << read << " bytes read of " << c.zeros;
    }
}

// A static joint takes no byte of the record yet decodes to a whole joint: long records of
// skeletons with few animated joints are read whole, every frame of them.
TEST(AnimSearch, LongRecordsOfRealFramesAreReadWhole) {
    struct Case {
        size_t joints;
        size_t animatedEvery;   // every this many joints one is animated
    } cases[] = {{60, 60}, {60, 4}, {120, 4}, {200, 4}};
    constexpr int kFrames = 12000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.joints << " joints, one in " << c.animatedEvery << " animated");
        qvtest::ScopedTempCwd cwd;
        std::vector<uint8_t> parents(c.joints);
        parents[0] = 0xFF;
        for (size_t j = 1; j < parents.size(); ++j) parents[j] = static_cast<uint8_t>(j - 1);
        std::vector<uint32_t> codes(c.animatedEvery, 0);
        codes[0] = 1;
        QV3ArcWriter a;
        a.addItem(qv3AnimItemBytes(kModel, qvSwingFrames(parents, kFrames, 0.6f, codes), parents));
        ASSERT_TRUE(a.writeSparse("chrl.arc"));
        Attached m("chrl.arc", kModel, parents);
        EXPECT_EQ(m.holder.LoadAnim(nullptr, -1, 0), kFrames);
        ASSERT_EQ(m.holder.m_pcFrames.size(), static_cast<size_t>(kFrames));
        EXPECT_EQ(m.holder.m_pcFrames.back().m_lNumSet1, static_cast<int32_t>(c.joints));
        EXPECT_EQ(errorLog().find(kFramesBoundLine), std::string::npos);
    }
}

TEST(AnimSearch, FailingRecordsLogTheirLinesForTheFirst64) {
    qvtest::ScopedTempCwd cwd;
    // For a 300-joint actor: frames that cover every joint are refused, one of flag word 0 (its
    // first block ends it) is kept.
    ByteWriter refused;
    refused.i32(kModel);
    for (int block = 0; block < 38; ++block) {
        refused.u32(0x00010000);   // joint 4 of the block: one rotation
        refused.zeros(6);
    }
    ByteWriter kept;
    kept.i32(kModel);
    kept.zeros(8);
    QV3ArcWriter a;
    for (int i = 0; i < 200; ++i) a.addItem(refused.data());
    a.addItem(kept.data());
    ASSERT_TRUE(a.writeSparse("chrf.arc"));
    std::vector<uint8_t> parents(300, 0);
    parents[0] = 0xFF;
    Attached m("chrf.arc", kModel, parents);
    EXPECT_EQ(m.holder.LoadAnim(nullptr, -1, 0), 2);
    EXPECT_EQ(m.holder.m_lAnimIndex, 200);
    const std::string log = errorLog();
    auto count = [&](const std::string& what) { return qvtest::occurrences(log, what); };
    EXPECT_EQ(count("LoadAnimSet - ERROR: Invalid Animation Format - CANNOT LOAD"), 64u);
    EXPECT_EQ(count("ERROR: Read NO matricies for 0 anim frame."), 64u);
    EXPECT_EQ(count("ERROR: Unable to load animation data at offset"), 64u);
    EXPECT_EQ(count("QV_Anim_Loader::LoadAnim( ) - NOTE: 136 further lines of records that failed were not written"), 1u);
}

// The draw runs in every frame; what stops it is said once per load.
TEST(AnimDraw, ADrawThatCannotGoOnSaysWhyOncePerLoad) {
    qvtest::ScopedTempCwd cwd;
    const auto count = [](const std::string& what) {
        const std::string log = errorLog();
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    const std::string noModel = "ERROR: No Model is Attached to this animation to render";
    const std::string noFrames = "ERROR: No Animation is loaded for this Model to render";

    QV3ArcWriter a;
    a.addItem(anim(kModel, 3));
    ASSERT_TRUE(a.writeSparse("chra.arc"));
    Attached m("chra.arc", kModel);
    m.holder.m_pcActor = nullptr;
    for (int frame = 0; frame < 5; ++frame) m.holder.render(-1);
    EXPECT_EQ(count(noModel), 1);

    m.holder.m_pcActor = &m.actor;
    ASSERT_EQ(m.holder.LoadAnim(nullptr, -1, 0), 3);
    m.holder.m_pcActor = nullptr;
    for (int frame = 0; frame < 5; ++frame) m.holder.render(-1);
    EXPECT_EQ(count(noModel), 2) << "a new load says it again";

    Attached empty("chra.arc", kModel);
    for (int frame = 0; frame < 5; ++frame) empty.holder.render(-1);
    EXPECT_EQ(count(noFrames), 1);
}
