// The viewer's command line, run as a user types it: --help and --version answer and end before
// anything of the viewer starts; any other argument gets the usage and exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace fs = std::filesystem;
using qvviewertest::endedWith;
using qvviewertest::ViewerExit;
using qvviewertest::ViewerProcess;

namespace {

using qvtest::contains;

ViewerExit runWith(const fs::path& dir, const std::vector<std::string>& arguments) {
    ViewerProcess viewer(dir, "", qvviewertest::viewerProgram(), arguments);
    return viewer.wait();
}

// Nothing of the viewer ran: no log and no generic configuration (the directory has none).
void expectViewerNotStarted(const fs::path& dir) {
    for (const char* name : {"Error.txt", "Data.txt", "Test.txt", "default.cfg"}) {
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
}

TEST(ViewerCommandLine, HelpSaysWhatItIsWhatItReadsAndWritesAndItsExitCodes) {
    qvtest::ScopedTempCwd cwd;
    const ViewerExit end = runWith(cwd.path(), {"--help"});
    EXPECT_TRUE(endedWith(end, 0));
    EXPECT_EQ(end.errorOutput, "");
    for (const char* text : {"Usage: qv_viewer [--help | --version]", "editions 2, 3 and 4",
                             "default.cfg in the working directory", "o_qv2_data_dir",
                             "Error.txt, Data.txt and Test.txt in the working directory", "Exit codes:",
                             "  0  the viewer was closed", "  1  it could not start", "  2  the command line"}) {
        EXPECT_TRUE(contains(end.output, text)) << text << " in:\n" << end.output;
    }
    expectViewerNotStarted(cwd.path());
}

TEST(ViewerCommandLine, VersionPrintsTheVersion) {
    qvtest::ScopedTempCwd cwd;
    const ViewerExit end = runWith(cwd.path(), {"--version"});
    EXPECT_TRUE(endedWith(end, 0));
    EXPECT_EQ(end.output, std::string("qv_viewer ") + QV_VERSION + "\n");
    EXPECT_EQ(end.errorOutput, "");
    expectViewerNotStarted(cwd.path());
}

TEST(ViewerCommandLine, AnyOtherArgumentGetsTheUsageAndExitCode2) {
    const std::vector<std::vector<std::string>> commandLines = {
        {"-h"}, {"--helpx"}, {"--Version"}, {"default.cfg"}, {""}, {"--help", "--version"}, {"--version", "x"}};
    for (const std::vector<std::string>& arguments : commandLines) {
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        qvtest::ScopedTempCwd cwd;
        const ViewerExit end = runWith(cwd.path(), arguments);
        EXPECT_TRUE(endedWith(end, 2));
        EXPECT_EQ(end.output, "");
        EXPECT_TRUE(contains(end.errorOutput, "Usage: qv_viewer [--help | --version]\n")) << end.errorOutput;
        EXPECT_TRUE(contains(end.errorOutput, "qv_viewer --help")) << end.errorOutput;
        expectViewerNotStarted(cwd.path());
    }
}

} // namespace
