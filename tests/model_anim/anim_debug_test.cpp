// The animation's debug traces over a load and its frames, alone in its program: the decode and
// evaluation dumps belong to the first frame the program decodes and evaluates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QVAnimWriter.h"

namespace {

using qvtest::occurrences;

} // namespace

TEST(AnimDebug, TracesOverALoadAndItsFramesAndDumpsOnlyTheFirstFrame) {
    qvtest::ScopedTempCwd cwd;
    // More frames than a trace was ever cut at: every one writes its lines.
    constexpr int kFrames = 100;
    const std::vector<uint8_t> chain = {0xFF, 0, 1, 2};
    QV3ArcWriter archive;
    archive.addItem({1, 1, 1, 1});
    archive.addItem(qv3AnimItemBytes(5, qvSwingFrames(chain, kFrames, 0.4f, {1, 3, 1, 1}), chain));
    ASSERT_TRUE(archive.writeSparse("chra.arc"));
    QV3_Actor actor;
    actor.fileName = "chra.arc";
    actor.baseHeader.modelID = 5;
    actor.dataHeader.numMatSet1 = 4;
    actor.matSet1.assign(4, Matrix4());
    actor.matSeq1 = chain;
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor;

    o_debug = true;
    o_anim_debug = true;
    animTestMode = 4;
    ASSERT_EQ(holder.LoadAnim(nullptr, -1, 0), kFrames);
    holder.setFrame(1);
    animTestMode = 5;
    holder.setFrame(2);
    o_debug = false;
    o_anim_debug = false;
    const std::string errors = qvtest::readFile("Error.txt"), tests = qvtest::readFile("Test.txt");

    const std::string frames = std::to_string(archive.itemOffset(1) + 4);
    for (const std::string& line : {std::string("QV_AnimSet::LoadAnim(  ) ---------------[ S T A R T ]------------"),
                                    "QV_AnimSet::LoadAnimSet( off: " + frames + " ) ---------------[ S T A R T ]------------",
                                    "QV_AnimSet::LoadAnimSet( ) - Reading animation block at offset " + frames + "\tFlags[ ",
                                    std::string("QV_Anim_Loader::LoadAnim( ) - Read 4 matricies for 100 anim frame."),
                                    std::string("QV_AnimSet::LoadAnim(  ) - DEBUG: Loaded 100 sets for model 5 at index 1"),
                                    std::string("QV_AnimSet::LoadAnim(  ) -----------------[ E N D ]--------------")})
        EXPECT_EQ(occurrences(errors, line), 1u) << line;
    // Every frame's records: the root's, then a set-2 and a set-1 rotation, then two set-1 ones.
    EXPECT_EQ(occurrences(errors, "  PosAng -Flag 101   pos: "), 100u);
    EXPECT_EQ(occurrences(errors, "  Ang    -Flag 102  Ang: "), 100u);
    EXPECT_EQ(occurrences(errors, "  Ang    -Flag 103  Ang: "), 300u);
    EXPECT_EQ(occurrences(errors, "QV_AnimSet::LoadAnimSet( ) - Reading animation block at offset"), 100u);   // a block a frame
    EXPECT_EQ(occurrences(errors, "QV_AnimSet::LoadAnimSet( off: "), 100u);
    EXPECT_EQ(occurrences(errors, "QV_Anim_Loader::LoadAnim( ) - Read 4 matricies for "), 100u);
    EXPECT_EQ(occurrences(tests, "QV_AnimSet # 000 - FLAGS: [ "), 100u);
    EXPECT_EQ(occurrences(tests, " QV_AnimSet::LoadAnim - Looking for animation in 'chra.arc' for model 5 at index 1"), 1u);
    EXPECT_EQ(occurrences(tests, "Loaded 4 set 1 matricies, and 1 set 2 matricies\n"), 100u);
    EXPECT_EQ(occurrences(tests, "QV_Anim_Loader::LoadAnim( ) - Read 4 matricies for"), 100u);

    // The first decoded frame dumps its five rotations, four set-1 and one set-2 matrix; the
    // later frames dump nothing.
    EXPECT_EQ(occurrences(errors, "AXIS ANGLES: x: "), 5u);
    EXPECT_EQ(occurrences(errors, "\ttempMat: \n"), 4u);
    EXPECT_EQ(occurrences(errors, "---- Alt Mat --------"), 1u);
    EXPECT_EQ(occurrences(errors, "\ttempMat2: \n"), 1u);
    // The first evaluation (frame 0, at the load) dumps every joint's matrices; frames 1 and 2 not.
    EXPECT_EQ(occurrences(errors, ". Base Animation Matrix\n--------------------------"), 4u);
    EXPECT_EQ(occurrences(errors, "\tl_pcAnimMat[ 3 ]: \n"), 1u);
    EXPECT_EQ(occurrences(errors, ". Joint Position Matrix\n--------------------------"), 4u);
    EXPECT_EQ(occurrences(errors, ". Final Animation Matrix\n---------------------------"), 4u);
    EXPECT_EQ(occurrences(errors, "\tm_pcDispMat[ 0 ]: \n"), 1u);
    EXPECT_EQ(occurrences(errors, "Got In TestMode 5"), 1u);

    // Without the options a further load writes none of the traces.
    animTestMode = 4;
    const size_t before = qvtest::readFile("Error.txt").size();
    ASSERT_EQ(holder.LoadAnim(nullptr, -1, 0), kFrames);
    const std::string after = qvtest::readFile("Error.txt").substr(before);
    EXPECT_EQ(after, "") << after;
}
