// The level slots in the program's own process: the directory loader and one call of the key
// handler per step with real keys held, so each step is exactly one (no GL is needed: nothing
// is drawn, so nothing is uploaded).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "QV_initial_loader/QV2_Loader/QV2SceneSlots.h"
#include "QV_initial_loader/Viewer/EditionHooks.h"
#include "QV_initial_loader/Viewer/FileLists.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/Viewer/ViewerConfig.h"
#include "QV_initial_loader/Viewer/ViewerState.h"
#include "platform/detail/KeyboardSnapshot.h"
#include "tests/qv2_loader/Qv2KeyFixture.h"
#include "tests/support/SmallStack.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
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
    // One call of the handler with the key held.
    void step(unsigned long key) {
        input.press(key);
        std::this_thread::sleep_for(100ms);
        qvplatform::refreshKeyboardSnapshot();
        Process_QV2_SceneKeyInput();
        input.release(key);
        std::this_thread::sleep_for(100ms);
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
    for (int d = 0; d < kDirs; ++d) writeDir("d" + std::to_string(10000 + d), 1, {0});
    listDirs();
    ASSERT_EQ(numQV2SceneDirs, kDirs);
    qv2DirStep = +1;
    ASSERT_TRUE(qvtest::runOnSmallStack(256 << 10, [] { Load_QV2_SceneFile(qv2SceneDirs[0]); }));
    EXPECT_EQ(badDirCount, 2);
    EXPECT_EQ(curQV2SceneDir, 0);
    const std::string log = logText("Error.txt");
    EXPECT_EQ(countOf(log, "- ERROR: No Map Files Found In Directory"), 2 * kDirs);
    EXPECT_EQ(countOf(log, "Load_QV2_SceneFile( " + (cwd.path() / "data/d10000/").string() +
                               " ) - ERROR: No Map Files Found In Directory"), 2);
}
