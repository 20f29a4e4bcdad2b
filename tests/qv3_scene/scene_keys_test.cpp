// The edition-3 level keys end to end with the real program on the sample archives: scene
// stepping to both ends, the archive keys and "bgcc.arc" filling several slots, F2's texture
// files, and test mode listing "arc.arc".
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/FakeInput.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

bool writeQV3SceneSamples(const std::string& editionDir);

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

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
    void start(const std::string& extra) {
        qvtest::writeFile(cwd.path() / "default.cfg", qvviewertest::testConfig(cwd.path() / "data", extra));
        viewer = std::make_unique<qvviewertest::ViewerProcess>(cwd.path(), "");
    }
    std::string log(const char* name = "Error.txt") const { return qvtest::readFile(cwd.path() / name); }
    // Holds the key until the log shows what more often than before (or gives up).
    bool holdUntil(unsigned long key, const std::string& what, size_t atLeast) {
        for (int tries = 0; tries < 8; ++tries) {
            if (occurrences(log(), what) >= atLeast) return true;
            input->press(key);
            std::this_thread::sleep_for(300ms);
            input->release(key);
            for (int wait = 0; wait < 20 && occurrences(log(), what) < atLeast; ++wait) std::this_thread::sleep_for(100ms);
        }
        return occurrences(log(), what) >= atLeast;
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
    ASSERT_TRUE(viewer->waitForLog("Error.txt", "viewCam [", 30s));
    EXPECT_EQ(occurrences(log(), loading("bgaa.arc", 1)), 1u);

    // Up to the end: record 4 holds textures only, 5 is past the index.
    ASSERT_TRUE(holdUntil(XK_Shift_R, "MessagePump::Paint - Could not load scene # 5", 1)) << log();
    EXPECT_GE(occurrences(log(), loading("bgaa.arc", 3)), 1u);
    EXPECT_NE(log().find("SceneMap::loadScene TERMINAL ERROR: This data is not a scene"), std::string::npos);
    EXPECT_NE(log("Test.txt").find("CHECK: This message should not appear"), std::string::npos);
    // Back to the first scene; the smallest number is never passed.
    const size_t firstLoads = occurrences(log(), loading("bgaa.arc", 1));
    ASSERT_TRUE(holdUntil(XK_Shift_L, loading("bgaa.arc", 1), firstLoads + 1)) << log();
    input->press(XK_Shift_L);
    std::this_thread::sleep_for(600ms);
    input->release(XK_Shift_L);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(occurrences(log(), loading("bgaa.arc", 0)), 0u);

    // F2 reloads the scene and writes its textures as "<scene offset>_<texture>.tga".
    ASSERT_TRUE(holdUntil(XK_F2, loading("bgaa.arc", 1), firstLoads + 2));
    std::this_thread::sleep_for(500ms);
    int dumps = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(cwd.path()))
        if (e.path().extension() == ".tga") ++dumps;
    EXPECT_GE(dumps, 6);

    // The next archive is "bgcc.arc": its four scenes fill four slots at once.
    ASSERT_TRUE(holdUntil(XK_Control_R, loading("bgcc.arc", 4), 1)) << log();
    std::this_thread::sleep_for(300ms);
    const std::string after = log().substr(log().find(loading("bgcc.arc", 1)));
    // At least its four scenes: a hold of 300 ms can outlast the throttle, so the key may step on.
    EXPECT_GE(occurrences(after, "viewCam ["), 4u);
    input->tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer->wait(20s), 0));
}

TEST_F(SceneKeys, TestModeListsTheArchiveDirectory) {
    start("o_test_mode 1\n");
    ASSERT_TRUE(viewer->waitForLog("Error.txt", "WM_PAINT - In testMode render block", 30s));
    const std::string text = log();
    EXPECT_NE(text.find("TEST: Success - Loaded 16 bytes for " + (cwd.path() / "data").string() + "/arc.arc"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Arc Basename [bg]\n\t 0\t 1\t3\tbgaa.arc\n\t 1\t 1\t4\tbgcc.arc\nArc Basename [chr]"),
              std::string::npos);
    input->tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer->wait(20s), 0));
}
