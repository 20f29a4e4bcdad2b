// The edition-2 level keys end to end with the real program: which maps load at start, after
// the SHIFT and CTRL keys, in single- and multi-level directories, and how giving up ends.
// Every map load logs its first block ("TRACKING") with the map's path, which the checks read.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "tests/qv2_loader/QV2KeyFixture.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace fs = std::filesystem;
using namespace qv2test;

namespace {

// The first block of a map without textures starts at 48.
std::string loadedLine(const fs::path& map) { return "LoadMap( " + map.string() + " : off: 48 ) - TRACKING"; }

class Qv2SceneKeys : public Qv2KeyTest {
protected:
    fs::path writeDir(const std::string& dir, int count, std::vector<int> broken = {}) {
        return writeMapDir(dir, count, broken);
    }
    // A throttle of a second: a key let go as soon as its load is logged has acted exactly once.
    qvviewertest::ViewerProcess& start(const std::string& extra = "") {
        qvtest::writeFile(cwd.path() / "default.cfg",
                          qvviewertest::testConfig(cwd.path() / "data", "o_throttle_keys 1\n" + extra));
        viewer_ = std::make_unique<qvviewertest::ViewerProcess>(cwd.path(), "");
        return *viewer_;
    }
    // The start-up load runs before the first frame; the keys count once frames run.
    testing::AssertionResult started(const fs::path& map) {
        testing::AssertionResult logged = viewer_->waitForLog("Error.txt", loadedLine(map));
        if (!logged) return logged;
        return qvviewertest::waitForFrames(input, *viewer_, 3);
    }
    // One press, held until done (on a busy machine a frame can outlast any fixed hold), then let
    // go well within the throttle period; the viewer draws frames for anything more.
    testing::AssertionResult press(unsigned long key, const std::function<bool()>& done, const std::string& awaited) {
        return qvviewertest::pressUntil(input, *viewer_, {key}, done, awaited);
    }
    // Q once the frames run.
    testing::AssertionResult quit() {
        testing::AssertionResult drawn = qvviewertest::waitForFrames(input, *viewer_, 3);
        if (!drawn) return drawn;
        input.tap(XK_q);
        return qvviewertest::endedWith(viewer_->wait(), 0);
    }
    std::string errors() const { return qvtest::readFile(cwd.path() / "Error.txt"); }
    int loads(const fs::path& map) const { return occurrences(errors(), loadedLine(map)); }

    std::unique_ptr<qvviewertest::ViewerProcess> viewer_;
};

} // namespace

TEST_F(Qv2SceneKeys, SingleLevelsSkipAFailingMapAndWrapAtTheEnd) {
    const fs::path dir = writeDir("a", 3, {0});
    start();
    ASSERT_TRUE(started(dir / "m01.map"));
    EXPECT_EQ(loads(dir / "m02.map"), 0);
    ASSERT_TRUE(press(XK_Shift_R, [&] { return loads(dir / "m02.map") == 1; }, "m02.map's load"));
    EXPECT_EQ(loads(dir / "m02.map"), 1);
    EXPECT_EQ(loads(dir / "m01.map"), 1);
    // Past the last file the search wraps, passes over the failing first and loads the second.
    const std::string failed = "LoadMap( " + (dir / "m00.map").string() + " ) - ERROR: Couldn't read qv2_map_file_header";
    ASSERT_TRUE(press(XK_Shift_R, [&] { return loads(dir / "m01.map") == 2; }, "m01.map's second load"));
    EXPECT_EQ(occurrences(errors(), failed), 2);
    EXPECT_EQ(loads(dir / "m01.map"), 2);
    EXPECT_EQ(loads(dir / "m02.map"), 1);
    const std::string log = errors();
    const size_t after = log.rfind(failed);
    EXPECT_EQ(log.find("TRACKING", after), log.find(loadedLine(dir / "m01.map"), after) + loadedLine(dir / "m01.map").size() - 8);
    EXPECT_TRUE(quit());
}

TEST_F(Qv2SceneKeys, TheNextToLastCharacterOfTheDirectoryNameChoosesSeveralLevels) {
    // About 200 characters of path, then the directories "ac" (one level) and "ca" (several).
    const std::string deep = std::string(150, 'd') + "/" + std::string(20, 'e');
    const fs::path single = writeDir(deep + "/ac", 3);
    const fs::path multi = writeDir(deep + "/ca", 10);
    start("o_num_scenes 30\n");
    ASSERT_TRUE(started(single / "m00.map"));
    EXPECT_EQ(loads(single / "m01.map"), 0);
    ASSERT_TRUE(press(XK_Control_R, [&] { return loads(multi / "m09.map") >= 1; }, "m09.map's load"));
    // All ten side by side, once.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(loads(multi / mapName(i)), 1) << mapName(i);
    EXPECT_EQ(loads(single / "m01.map"), 0);
    EXPECT_TRUE(quit());
}

TEST_F(Qv2SceneKeys, RightShiftInAFullMultiLevelDirectoryLoadsTheNextMapIntoTheLastSlot) {
    const fs::path dir = writeDir("cx", 40);
    start("o_num_scenes 30\n");
    ASSERT_TRUE(started(dir / "m29.map"));
    EXPECT_EQ(loads(dir / "m30.map"), 0);
    ASSERT_TRUE(press(XK_Shift_R, [&] { return loads(dir / "m30.map") >= 1; }, "m30.map's load"));
    EXPECT_EQ(loads(dir / "m30.map"), 1);
    EXPECT_EQ(loads(dir / "m31.map"), 0);
    EXPECT_EQ(loads(dir / "m00.map"), 1);
    EXPECT_EQ(loads(dir / "m29.map"), 1);   // the others stay loaded
    EXPECT_TRUE(quit());
}

TEST_F(Qv2SceneKeys, ADirectoryOfOneFailingMapIsGivenUpForTheNext) {
    writeDir("a", 1, {0});
    const fs::path good = writeDir("b", 2);
    start();
    ASSERT_TRUE(started(good / "m00.map"));
    EXPECT_NE(errors().find("ERROR: No Map Files Found In Directory"), std::string::npos);
    EXPECT_TRUE(quit());
}

TEST_F(Qv2SceneKeys, TwiceAroundTheDirectoriesWithoutALevelEndsTheProgram) {
    writeDir("a", 2, {0, 1});
    writeDir("b", 1, {0});
    const qvviewertest::ViewerExit end = start().wait();
    EXPECT_TRUE(qvviewertest::endedWith(end, 1));
    EXPECT_NE(end.errorOutput.find("QV2 Data Directory Is Invalid"), std::string::npos);
}
