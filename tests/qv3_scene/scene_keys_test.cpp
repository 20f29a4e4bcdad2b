// The edition-3 level keys end to end with the real program on the sample archives: scene
// stepping to both ends, the archive keys and "bgcc.arc" filling several slots, F2's texture
// files, and test mode listing "arc.arc".
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeInput.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

bool writeQV3SceneSamples(const std::string& editionDir);

namespace fs = std::filesystem;

namespace {

using qvtest::occurrences;

class SceneKeys : public ::testing::Test {
protected:
    // One X server for the program: a second one would wait on the first one's start lock.
    static void SetUpTestSuite() { server = new qvviewertest::PrivateXServer; }
    void SetUp() override {
        ASSERT_TRUE(server->ok());
        input = std::make_unique<qvtest::FakeInput>();
        ASSERT_TRUE(input->ok());
        ASSERT_TRUE(writeQV3SceneSamples((cwd.path() / "data").string() + "/"));
    }
    // A throttle of a second: a key let go as soon as its load is logged has acted exactly once.
    static constexpr std::chrono::milliseconds kThrottlePeriod{1000};
    void start(const std::string& extra) {
        qvtest::writeFile(cwd.path() / "default.cfg",
                          qvviewertest::testConfig(cwd.path() / "data", "o_throttle_keys 1\n" + extra));
        viewer = std::make_unique<qvviewertest::ViewerProcess>(cwd.path(), "");
    }
    std::string log(const char* name = "Error.txt") const { return qvtest::readFile(cwd.path() / name); }
    // One press: the key is held until the log shows what after its current end (on a busy
    // machine a frame can outlast any fixed hold; with nothing to wait for, through one throttle
    // period and the frames that read it), then let go well within the period; the scenes every
    // load it began read, as "<archive> <scene>".
    std::vector<std::string> press(unsigned long key, const std::string& what) {
        const size_t before = log().size();
        if (what.empty()) {
            EXPECT_TRUE(qvviewertest::holdThroughPoll(*input, *viewer, {key}, kThrottlePeriod));
        } else {
            EXPECT_TRUE(qvviewertest::pressUntil(*input, *viewer, {key},
                                                 [&] { return log().find(what, before) != std::string::npos; },
                                                 "\"" + what + "\""));
        }
        const std::string text = log(), head = "Loading '", mark = "' - scene # ";
        std::vector<std::string> loads;
        for (size_t at = text.find(head, before); at != std::string::npos; at = text.find(head, at + 1)) {
            const size_t end = text.find(mark, at);
            if (end == std::string::npos || end > text.find('\n', at)) continue;
            loads.push_back(fs::path(text.substr(at + head.size(), end - at - head.size())).filename().string() + " " +
                            std::to_string(std::atoi(text.c_str() + end + mark.size())));
        }
        return loads;
    }
    std::string loading(const char* archive, int scene) const {
        return "Loading '" + (cwd.path() / "data").string() + "/" + archive + "' - scene # " + std::to_string(scene);
    }

    static qvviewertest::PrivateXServer* server;
    qvtest::ScopedTempCwd cwd;
    std::unique_ptr<qvtest::FakeInput> input;
    std::unique_ptr<qvviewertest::ViewerProcess> viewer;
};

qvviewertest::PrivateXServer* SceneKeys::server = nullptr;

} // namespace

TEST_F(SceneKeys, ShiftStepsThroughScenesToBothEndsAndCtrlOpensTheMultiLevelArchive) {
    start("");
    ASSERT_TRUE(viewer->waitForLog("Error.txt", "viewCam ["));
    // The start-up load runs before the first frame; the keys count once frames run.
    ASSERT_TRUE(qvviewertest::waitForFrames(*input, *viewer, 3));
    EXPECT_EQ(occurrences(log(), loading("bgaa.arc", 1)), 1u);
    using Loads = std::vector<std::string>;

    // Up to the end, a scene a press: record 4 holds textures only, 5 is past the index.
    EXPECT_EQ(press(XK_Shift_R, loading("bgaa.arc", 2)), (Loads{"bgaa.arc 2"}));
    EXPECT_EQ(press(XK_Shift_R, loading("bgaa.arc", 3)), (Loads{"bgaa.arc 3"}));
    EXPECT_EQ(press(XK_Shift_R, "MessagePump::Paint - Could not load scene #"), (Loads{"bgaa.arc 4"})) << log();
    EXPECT_NE(log().find("SceneMap::loadScene TERMINAL ERROR: This data is not a scene"), std::string::npos);
    EXPECT_NE(log("Test.txt").find("CHECK: This message should not appear"), std::string::npos);
    // The search from 4 went on to 5, the end, and logged "Could not load scene # 5" there: at the
    // end the key tries nothing.
    EXPECT_EQ(press(XK_Shift_R, ""), (Loads{})) << log();
    // Back to the first scene; the smallest number is never passed.
    EXPECT_EQ(press(XK_Shift_L, loading("bgaa.arc", 4)), (Loads{"bgaa.arc 4", "bgaa.arc 3"})) << log();
    EXPECT_EQ(press(XK_Shift_L, loading("bgaa.arc", 2)), (Loads{"bgaa.arc 2"}));
    EXPECT_EQ(press(XK_Shift_L, loading("bgaa.arc", 1)), (Loads{"bgaa.arc 1"}));
    EXPECT_EQ(press(XK_Shift_L, ""), (Loads{}));
    EXPECT_EQ(occurrences(log(), loading("bgaa.arc", 0)), 0u);

    // F2 reloads the scene and writes its textures as "<scene offset>_<texture>.tga".
    EXPECT_EQ(press(XK_F2, loading("bgaa.arc", 1)), (Loads{"bgaa.arc 1"}));
    int dumps = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(cwd.path()))
        if (e.path().extension() == ".tga") ++dumps;
    EXPECT_GE(dumps, 6);

    // The next archive is "bgcc.arc": its four scenes fill four slots at once; its last record
    // holds no scene.
    const size_t before = log().size();
    EXPECT_EQ(press(XK_Control_R, loading("bgcc.arc", 5)),
              (Loads{"bgcc.arc 1", "bgcc.arc 2", "bgcc.arc 3", "bgcc.arc 4", "bgcc.arc 5"}));
    EXPECT_EQ(occurrences(log().substr(before), "viewCam ["), 4u);
    input->tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer->wait(), 0));
}

TEST_F(SceneKeys, TestModeListsTheArchiveDirectory) {
    start("o_test_mode 1\n");
    ASSERT_TRUE(viewer->waitForLog("Error.txt", "WM_PAINT - In testMode render block"));
    const std::string text = log();
    EXPECT_NE(text.find("TEST: Success - Loaded 16 bytes for " + (cwd.path() / "data").string() + "/arc.arc"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Arc Basename [bg]\n\t 0\t 1\t3\tbgaa.arc\n\t 1\t 1\t4\tbgcc.arc\nArc Basename [chr]"),
              std::string::npos);
    input->tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer->wait(), 0));
}
