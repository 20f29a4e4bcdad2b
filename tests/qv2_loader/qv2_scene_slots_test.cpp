// The level slots in the program's own process: the directory loader and one call of the key
// handler per step with real keys held, so each step is exactly one (no GL is needed: nothing
// is drawn, so nothing is uploaded).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <climits>
#include <filesystem>
#include <limits>
#include <memory>

#include "Kestrun/Camera/Camera.h"
#include "QV_initial_loader/QV2_Loader/QV2SceneSlots.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/detail/KeyboardSnapshot.h"
#include "tests/qv2_loader/QV2KeyFixture.h"
#include "tests/support/SmallStack.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace fs = std::filesystem;
using namespace qv2test;

namespace {

class Qv2SceneSlots : public Qv2KeyTest {
protected:
    void TearDown() override {
        releaseQV2SceneSlots();
        FreeFilelist(numQV2SceneFiles, &qv2SceneFiles);
        FreeFilelist(numQV2SceneDirs, &qv2SceneDirs);
        numQV2SceneFiles = numQV2SceneDirs = 0;
        curQV2SceneDir = curQV2SceneFile = 0;
        badDirCount = 0;
        numSceneSlots = 1;
        o_num_scenes = 30;
    }

    std::string writeDir(const std::string& dir, int count, std::vector<int> broken = {}) {
        return writeMapDir(dir, count, broken).string() + "/";
    }
    void listDirs() {
        numQV2SceneDirs = GetQV2DirectoryFilelist((cwd.path() / "data/").c_str(), ".map", &qv2SceneDirs, false);
    }
    // One call of the handler with the key held (each event is the server's once press or release
    // returns, so the snapshot taken after it holds it).
    void step(unsigned long key) {
        input.press(key);
        qvplatform::refreshKeyboardSnapshot();
        Process_QV2_SceneKeyInput();
        input.release(key);
        qvplatform::refreshKeyboardSnapshot();
    }
    // The map name of every slot, "-" for an empty one.
    static std::vector<std::string> slots() {
        std::vector<std::string> names;
        for (int32_t n = 0; n < numSceneSlots; ++n)
            names.push_back(qv2SceneSlots[n] ? fs::path(qv2SceneSlots[n]->m_sFileName).filename().string() : "-");
        return names;
    }
    static std::vector<std::string> run(int from, int to) {
        std::vector<std::string> names;
        for (int i = from; i <= to; ++i) names.push_back(mapName(i));
        return names;
    }

};

} // namespace

TEST_F(Qv2SceneSlots, ASingleLevelStartsAtTheFirstMapThatLoads) {
    const std::string dir = writeDir("a", 3, {0});
    listDirs();
    Load_QV2_SceneFile(dir.c_str());
    EXPECT_EQ(slots(), (std::vector<std::string>{"m01.map"}));
    EXPECT_EQ(curQV2SceneFile, 1);
    EXPECT_EQ(std::string(statusLine), "FILE: " + dir + "m01.map");
    step(XK_Shift_L);   // back to the failing first: wraps to the last
    EXPECT_EQ(slots(), (std::vector<std::string>{"m02.map"}));
    EXPECT_EQ(curQV2SceneFile, 2);
}

TEST_F(Qv2SceneSlots, LeftShiftOnTheFirstFileOnlyRewritesTheStatusLine) {
    const std::string dir = writeDir("a", 2);
    listDirs();
    Load_QV2_SceneFile(dir.c_str());
    std::snprintf(statusLine, kStatusLineSize, "%s", "changed");
    step(XK_Shift_L);
    EXPECT_EQ(slots(), (std::vector<std::string>{"m00.map"}));
    EXPECT_EQ(std::string(statusLine), "FILE: " + dir + "m00.map");
}

TEST_F(Qv2SceneSlots, TenMapsFillTenOfThirtySlots) {
    const std::string dir = writeDir("ca", 10);
    listDirs();
    Load_QV2_SceneFile(dir.c_str());
    EXPECT_FALSE(singleSceneMode);
    ASSERT_EQ(numSceneSlots, 30);
    std::vector<std::string> expected = run(0, 9);
    expected.resize(30, "-");
    EXPECT_EQ(slots(), expected);
    EXPECT_EQ(curQV2SceneFile, 9);
}

// A setting of billions gets the levels and kSpareSceneSlots more (once 2^31 pointers, 16 GiB).
TEST_F(Qv2SceneSlots, AHugeSlotSettingAllocatesNoMoreThanTheLevelsAndTheSpares) {
    o_num_scenes = INT32_MAX;
    const std::string dir = writeDir("ca", 10);
    listDirs();
    Load_QV2_SceneFile(dir.c_str());
    ASSERT_EQ(numSceneSlots, 10 + kSpareSceneSlots);
    std::vector<std::string> expected = run(0, 9);
    expected.resize(static_cast<size_t>(numSceneSlots), "-");
    EXPECT_EQ(slots(), expected);
    step(XK_Shift_R);
    EXPECT_EQ(qv2SceneSlots[0] ? fs::path(qv2SceneSlots[0]->m_sFileName).filename().string() : "-", "m01.map");
    EXPECT_EQ(curQV2SceneFile, 0);
}

TEST_F(Qv2SceneSlots, FortyMapsStepThroughThirtySlotsBothWays) {
    const std::string dir = writeDir("cb", 40);
    listDirs();
    Load_QV2_SceneFile(dir.c_str());
    EXPECT_EQ(slots(), run(0, 29));
    step(XK_Shift_R);
    EXPECT_EQ(slots(), run(1, 30));
    EXPECT_EQ(curQV2SceneFile, 30);
    // Left SHIFT drops the last slot and fills the first with the file before slot 1's.
    step(XK_Shift_L);
    EXPECT_EQ(slots(), run(0, 29));
    EXPECT_EQ(curQV2SceneFile, 29);
    step(XK_Shift_L);
    std::vector<std::string> expected = run(0, 28);
    expected.insert(expected.begin(), "-");
    EXPECT_EQ(slots(), expected);
    EXPECT_EQ(curQV2SceneFile, 28);
}

TEST_F(Qv2SceneSlots, NoSlotsConfiguredStillShowOneLevel) {
    o_num_scenes = 0;
    const std::string dir = writeDir("ca", 3);
    listDirs();
    Load_QV2_SceneFile(dir.c_str());
    EXPECT_EQ(slots(), (std::vector<std::string>{"m00.map"}));
    step(XK_Shift_R);
    EXPECT_EQ(slots(), (std::vector<std::string>{"m01.map"}));
}

TEST_F(Qv2SceneSlots, ThousandsOfFailingDirectoriesAreGivenUpWithoutExhaustingTheStack) {
    // Each directory holds one map that fails: given up at once, twice round the list.
    constexpr int kDirs = 1500;
    for (int d = 0; d < kDirs; ++d) writeDir(std::string("d").append(std::to_string(10000 + d)), 1, {0});
    listDirs();
    ASSERT_EQ(numQV2SceneDirs, kDirs);
    qv2DirStep = +1;
    ASSERT_TRUE(qvtest::runOnSmallStack(256 << 10, [] { Load_QV2_SceneFile(qv2SceneDirs[0]); }));
    EXPECT_EQ(badDirCount, 2);
    EXPECT_EQ(curQV2SceneDir, 0);
    const std::string log = logText("Error.txt");
    EXPECT_EQ(occurrences(log, "- ERROR: No Map Files Found In Directory"), 2 * kDirs);
    EXPECT_EQ(occurrences(log, "Load_QV2_SceneFile( " + (cwd.path() / "data/d10000/").string() +
                               " ) - ERROR: No Map Files Found In Directory"), 2);
}

namespace {

// A map whose first variable primitive (or, without one, first static one) lies at `at`.
std::vector<uint8_t> mapAt(float x, float y, float z, bool variable) {
    QV2Map map = blockMap(variable ? 1 : 0, 0, variable ? 0 : 1);
    float* extent = variable ? map.blocks[0].mainPrims[0].minExtent : map.blocks[0].multiPrims[0].minExtent;
    extent[0] = x;
    extent[1] = y;
    extent[2] = z;
    return qv2MapBytes(map);
}

} // namespace

TEST_F(Qv2SceneSlots, TheCameraGoesToTheFirstPrimitiveOfTheLevelShown) {
    writeBytes(cwd.path() / "data/a/m00.map", mapAt(1, 2, 3, true));
    writeBytes(cwd.path() / "data/a/m01.map", mapAt(4, 5, 6, false));
    writeBytes(cwd.path() / "data/ca/m00.map", mapAt(7, 8, 9, true));
    writeBytes(cwd.path() / "data/ca/m01.map", mapAt(10, 11, 12, true));
    writeBytes(cwd.path() / "data/ca/m02.map", mapAt(13, 14, 15, false));
    listDirs();
    auto eye = [] { return std::vector<float>{viewCam.eye.x, viewCam.eye.y, viewCam.eye.z}; };
    viewCam.eye = Vector3(0, 0, 0);
    Load_QV2_SceneFile((cwd.path() / "data/a/").c_str());
    EXPECT_EQ(eye(), (std::vector<float>{1, -2, -3}));
    // A level of static primitives only: the SHIFT keys place the camera from them.
    step(XK_Shift_R);
    EXPECT_EQ(eye(), (std::vector<float>{4, -5, -6}));
    // Several levels: every filled slot with variable primitives places it, so the last one counts.
    Load_QV2_SceneFile((cwd.path() / "data/ca/").c_str());
    EXPECT_EQ(eye(), (std::vector<float>{10, -11, -12}));
    step(XK_Shift_L);
    EXPECT_EQ(eye(), (std::vector<float>{10, -11, -12})) << "several levels: the keys leave the camera";
}

// As in edition 3: an extent that is not finite leaves the eye where it was, with a line.
TEST_F(Qv2SceneSlots, AnExtentThatIsNotFiniteLeavesTheCameraWhereItWas) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    writeBytes(cwd.path() / "data/a/m00.map", mapAt(nan, 2, 3, true));
    writeBytes(cwd.path() / "data/a/m01.map", mapAt(4, -inf, 6, false));
    writeBytes(cwd.path() / "data/a/m02.map", mapAt(7, 8, 9, false));
    listDirs();
    auto eye = [] { return std::vector<float>{viewCam.eye.x, viewCam.eye.y, viewCam.eye.z}; };
    viewCam.eye = Vector3(1, 1, 1);
    Load_QV2_SceneFile((cwd.path() / "data/a/").c_str());
    EXPECT_EQ(eye(), (std::vector<float>{1, 1, 1}));
    step(XK_Shift_R);
    EXPECT_EQ(eye(), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(occurrences(logText("Error.txt"), "viewCam - NOTE: The level's position is not finite - the camera stays where it was"), 2);
    step(XK_Shift_R);
    EXPECT_EQ(eye(), (std::vector<float>{7, -8, -9}));
}

TEST_F(Qv2SceneSlots, FailuresPastTheThresholdGiveTheDirectoryUpInTheDirectionOfTravel) {
    const std::string bad = writeDir("a_bad", 60, [] {
        std::vector<int> all;
        for (int i = 0; i < 60; ++i) all.push_back(i);
        return all;
    }());
    writeDir("b_good", 1);
    writeDir("c_one_bad", 1, {0});
    listDirs();
    ASSERT_EQ(numQV2SceneDirs, 3);
    // Forwards from the first: 52 failed tries pass 1 slot + 50, and the next directory loads.
    qv2DirStep = +1;
    curQV2SceneDir = 0;
    Load_QV2_SceneFile(qv2SceneDirs[0]);
    EXPECT_EQ(curQV2SceneDir, 1);
    EXPECT_EQ(slots(), (std::vector<std::string>{"m00.map"}));
    const std::string log = logText("Error.txt");
    EXPECT_EQ(occurrences(log, "Load_QV2_SceneFile( " + bad + " ) - ERROR: Bad Loop Counter Reached threshold 52 In Directory\n"), 1);
    EXPECT_EQ(occurrences(log, "QV2_MapLoader::LoadMap( " + bad), 52) << "each map is tried once, to the threshold";
    EXPECT_EQ(badDirCount, 0);
    // Backwards from the first: the list wraps to the last directory (which fails), then to the
    // one before it.
    qv2DirStep = -1;
    curQV2SceneDir = 0;
    Load_QV2_SceneFile(qv2SceneDirs[0]);
    EXPECT_EQ(badDirCount, 1);
    EXPECT_EQ(curQV2SceneDir, 1);
    EXPECT_EQ(slots(), (std::vector<std::string>{"m00.map"}));
    EXPECT_EQ(occurrences(logText("Error.txt"), "Load_QV2_SceneFile( " + (cwd.path() / "data/c_one_bad/").string() +
                                                " ) - ERROR: No Map Files Found In Directory\n"),
              1);
}
