// The viewer program from start to end, as a person runs it: the missing configuration, no data,
// bad settings, and test mode with empty data directories ended by each of its keys.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace fs = std::filesystem;
using qvviewertest::endedWith;
using qvviewertest::ViewerExit;
using qvviewertest::ViewerProcess;

namespace {

using qvtest::contains;

int countLines(const std::string& text) {
    std::istringstream stream(text);
    int lines = 0;
    for (std::string line; std::getline(stream, line);) ++lines;
    return lines;
}

class ViewerStartup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qvtest::xServer().ok()); }

    // A run directory with an empty data directory and a configuration (none when text is empty).
    fs::path makeRunDir(const std::string& extraConfig, bool withConfig = true) {
        const fs::path data = cwd_.path() / "data";
        fs::create_directories(data);
        if (withConfig) qvtest::writeFile(cwd_.path() / "default.cfg", qvviewertest::testConfig(data, extraConfig));
        return cwd_.path();
    }

    std::string log(const char* name) const { return qvtest::readFile(cwd_.path() / name); }

    qvtest::ScopedTempCwd cwd_;
};

const char* const kShutdownTrace = "DeleteAllData( ) - QV2 Anim files";

TEST_F(ViewerStartup, MissingConfigOffersTheGenericFile) {
    struct Case {
        const char* name;
        const char* answer;
        bool written;
    };
    const Case cases[] = {{"answered yes", "y\n", true}, {"end of input", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = makeRunDir("", false);
        fs::remove(dir / "default.cfg");
        ViewerProcess viewer(dir, c.answer);
        ViewerExit end = viewer.wait();
        EXPECT_TRUE(endedWith(end, 1));
        EXPECT_TRUE(contains(end.errorOutput, "init( ) - ERROR: Couldn't load default.cfg - REASON: "));
        EXPECT_TRUE(contains(end.errorOutput, "FATAL ERROR: Config"));
        EXPECT_TRUE(contains(end.errorOutput, "Do you want to create a generic 'default.cfg'?"));
        EXPECT_TRUE(contains(end.errorOutput, "Unable to Initialize the window!!!"));
        EXPECT_EQ(fs::exists(dir / "default.cfg"), c.written);
        if (c.written) {
            EXPECT_EQ(countLines(qvtest::readFile(dir / "default.cfg")), 52);
        }
    }
}

TEST_F(ViewerStartup, SettingsThatNameNoDisplayModeFailInitialisation) {
    const char* const settings[] = {"d_dispmode 6\n", "d_dispmode -1\n", "d_colordepth 16\n"};
    for (const char* line : settings) {
        SCOPED_TRACE(line);
        ViewerProcess viewer(makeRunDir(line), "");
        ViewerExit end = viewer.wait();
        EXPECT_TRUE(endedWith(end, 1));
        EXPECT_TRUE(contains(end.errorOutput, "Unable to Initialize the window!!!"));
        EXPECT_TRUE(contains(log("Error.txt"), "Couldn't find correct display mode"));
    }
}

TEST_F(ViewerStartup, NoDataAtAllCannotContinue) {
    ViewerProcess viewer(makeRunDir("o_debug 1\n"), "");
    ViewerExit end = viewer.wait();
    EXPECT_TRUE(endedWith(end, 1));
    EXPECT_TRUE(contains(end.errorOutput, "No QV2 or QV3 or QV4 Data Files Found - Cannot Continue"));
    EXPECT_FALSE(contains(end.errorOutput, "Model Mode Not Available"));
    EXPECT_TRUE(contains(log("Error.txt"), kShutdownTrace));
}

// What the logs alone would keep from the user reaches the terminal too: a search from "/" for an
// edition whose data directory is unset, and logs that cannot be written; the logs keep their lines.
TEST_F(ViewerStartup, TerminalHearsOfRootSearchesAndOfLogsNotKept) {
    const std::string searchEdition3 = "searching / for edition-3 data: set o_qv3_data_dir in default.cfg\n";
    const std::string searchEdition4 = "searching / for edition-4 data: set o_qv4_data_dir in default.cfg\n";
    {
        SCOPED_TRACE("editions 3 and 4 unset");
        const fs::path dir = makeRunDir("");
        qvtest::writeFile(dir / "default.cfg", "d_dispmode 2\nd_fullscreen 1\nd_refresh 60\nd_colordepth 32\n"
                                               "o_qv2_data_dir " + (dir / "data").string() + "/\n");
        ViewerProcess viewer(dir, "");
        ViewerExit end = viewer.wait();
        EXPECT_TRUE(endedWith(end, 1));
        EXPECT_EQ(qvtest::occurrences(end.errorOutput, searchEdition3), 1u) << end.errorOutput;
        EXPECT_EQ(qvtest::occurrences(end.errorOutput, searchEdition4), 1u) << end.errorOutput;
        EXPECT_FALSE(contains(end.errorOutput, "edition-2")) << end.errorOutput;
        EXPECT_FALSE(contains(end.errorOutput, "cannot write its logs")) << end.errorOutput;
        EXPECT_TRUE(contains(log("Error.txt"), "Unable to find any files that match the search path [/bg*.arc]"));
        fs::remove(dir / "Error.txt");
    }
    {
        SCOPED_TRACE("Error.txt cannot be opened");
        const fs::path dir = makeRunDir("o_debug 1\n");
        fs::remove(dir / "Error.txt");
        fs::create_directory(dir / "Error.txt");
        ViewerProcess viewer(dir, "");
        ViewerExit end = viewer.wait();
        EXPECT_TRUE(endedWith(end, 1));
        EXPECT_EQ(qvtest::occurrences(end.errorOutput, "cannot write its logs in "), 1u) << end.errorOutput;
        EXPECT_TRUE(contains(end.errorOutput, "qv_viewer: cannot write its logs in " + fs::canonical(dir).string() +
                                                  " (Error.txt: Is a directory); this run keeps no log there\n"))
            << end.errorOutput;
        EXPECT_TRUE(contains(end.errorOutput, "No QV2 or QV3 or QV4 Data Files Found - Cannot Continue"));
        EXPECT_FALSE(contains(end.errorOutput, "searching /")) << end.errorOutput;
        fs::remove(dir / "Error.txt");
    }
}

TEST_F(ViewerStartup, TestModeRunsFramesUntilAKeyEndsIt) {
    qvtest::FakeInput input;
    ASSERT_TRUE(input.ok());
    struct Case {
        const char* name;
        void (*end)(qvtest::FakeInput&);
        bool shutdownRuns;
    };
    const Case cases[] = {
        {"ESC", [](qvtest::FakeInput& in) { in.tap(XK_Escape); }, false},
        {"Q", [](qvtest::FakeInput& in) { in.tap(XK_q); }, true},
        {"F1", [](qvtest::FakeInput& in) { in.press(XK_F1); }, true},
        {"Alt+F4",
         [](qvtest::FakeInput& in) {
             in.press(XK_Alt_L);
             in.tap(XK_F4);
             in.release(XK_Alt_L);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = makeRunDir("o_test_mode 1\n");
        fs::remove(dir / "Error.txt");
        fs::remove(dir / "Test.txt");
        ViewerProcess viewer(dir, "");
        ASSERT_TRUE(viewer.waitForLog("Error.txt", "WM_PAINT - In testMode render block"));
        c.end(input);
        ViewerExit end = viewer.wait();
        input.release(XK_F1);
        EXPECT_TRUE(endedWith(end, 0));
        EXPECT_FALSE(contains(end.errorOutput, "Not Available"));
        EXPECT_EQ(contains(log("Error.txt"), kShutdownTrace), c.shutdownRuns);
        EXPECT_TRUE(contains(log("Test.txt"), " QUAT VALS:"));
        // The test actor's loaders log between these when they run.
        const std::string errors = log("Error.txt");
        const size_t attach = errors.find("After Attach\n");
        const size_t animation = errors.find("After Anim Load\n");
        ASSERT_NE(attach, std::string::npos);
        ASSERT_NE(animation, std::string::npos);
        EXPECT_LT(attach, animation);
        EXPECT_NE(errors.find("After Anim Load\nAfter Frame Apply\n"), std::string::npos);
    }
}

} // namespace
