// The real program ended while its global objects still hold what it loaded: their destruction at
// exit, in the reverse order of their construction, must be clean under the sanitizers.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string sampleConfig(const fs::path& data, const std::string& extraLines) {
    return "d_dispmode 2\nd_fullscreen 1\nd_refresh 60\nd_colordepth 32\n"
           "o_qv2_data_dir " + (data / "qv2/").string() + "\no_qv3_data_dir " + (data / "qv3/").string() +
           "\no_qv4_data_dir " + (data / "qv4/").string() + "\n" + extraLines;
}

} // namespace

TEST(GlobalObjects, DestroyedCleanlyWhenTheProgramEndsWithItsDataLoaded) {
    static qvviewertest::PrivateXServer server;
    ASSERT_TRUE(server.ok());
    qvtest::FakeInput input;
    ASSERT_TRUE(input.ok());
    qvtest::ScopedTempCwd cwd;
    const fs::path data = cwd.path() / "data";
    ASSERT_EQ(std::system((std::string(QV_SAMPLE_DATA_PROGRAM) + " " + data.string()).c_str()), 0);

    struct Case {
        const char* name;
        const char* config;
        const char* firstFrame;   // a line of the first frame, in Error.txt
    };
    const Case cases[] = {
        {"test mode", "o_test_mode 1\n", "WM_PAINT - In testMode render block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(cwd.path() / "Error.txt");
        qvtest::writeFile(cwd.path() / "default.cfg", sampleConfig(data, c.config));
        qvviewertest::ViewerProcess viewer(cwd.path(), "");
        ASSERT_TRUE(viewer.waitForLog("Error.txt", c.firstFrame));
        // ESC leaves everything loaded: no shutdown runs before the destructors.
        input.tap(XK_Escape);
        EXPECT_TRUE(qvviewertest::endedWith(viewer.wait(), 0));
    }
}
