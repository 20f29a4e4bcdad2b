// The viewer's ends that give up: the edition-2 directory search gone round its list twice
// without a level, and test mode's animation that does not load. The real program, its box, its
// log lines and its exit code, which tells a script that the run failed.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/FakeInput.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV2ModelFigureWriter.h"
#include "tools/writers/QV2MapWriter.h"

namespace fs = std::filesystem;

using qvtest::occurrences;

namespace {

// An edition-2 tree whose only level directory holds one map that does not load, with the
// sample's edition-3 levels beside it: the start is the edition-2 level view, which gives the
// directory up twice and ends.
TEST(TerminalEnd, TheWrappedDirectorySearchEndsWithExitCodeOne) {
    qvviewertest::PrivateXServer server;
    ASSERT_TRUE(server.ok());
    qvtest::ScopedTempCwd cwd;
    const fs::path data = cwd.path() / "data";
    const fs::path samples = cwd.path() / "samples";
    ASSERT_EQ(std::system((std::string(QV_SAMPLE_DATA_PROGRAM) + " " + samples.string()).c_str()), 0);
    fs::create_directories(data / "level");
    fs::copy_file(samples / "qv3" / "bgaa.arc", data / "bgaa.arc");
    // A map whose record at 32 is neither layout's: no block, no primitive.
    QV2Map map;
    map.withTextures = false;
    map.materialIds = {0};
    map.blocks.push_back(QV2Block{});
    std::vector<uint8_t> bytes = qv2MapBytes(map);
    ASSERT_GE(bytes.size(), 36u);
    bytes[32] = 0x78;
    bytes[33] = 0x56;
    bytes[34] = 0x34;
    bytes[35] = 0x12;
    const fs::path broken = data / "level" / "only.map";
    ASSERT_TRUE(writeFileBytes(broken.string(), bytes));
    qvtest::writeFile(cwd.path() / "default.cfg", qvviewertest::testConfig(data, "d_fullscreen 0\n"));

    qvviewertest::ViewerProcess viewer(cwd.path(), "");
    const qvviewertest::ViewerExit end = viewer.wait();
    EXPECT_TRUE(qvviewertest::endedWith(end, 1));
    EXPECT_EQ(occurrences(end.errorOutput, "[Terminal ERROR]\n--- ERROR ---\nQV2 Data Directory Is Invalid\n"), 1u)
        << end.errorOutput;

    // Given up once on each pass round the list of one directory; the edition-3 levels are never
    // loaded.
    const std::string errors = qvtest::readFile(cwd.path() / "Error.txt");
    const std::string givenUp =
        "Load_QV2_SceneFile( " + (data / "level").string() + "/ ) - ERROR: No Map Files Found In Directory\n";
    EXPECT_EQ(occurrences(errors, givenUp), 2u) << errors;
    EXPECT_EQ(occurrences(errors, "SceneMap::loadArcScene"), 0u);
}

// Test mode with the test model but no "red.anm": its first function key's reload fails.
TEST(TerminalEnd, TheTestAnimationThatDoesNotLoadEndsWithExitCodeOne) {
    qvviewertest::PrivateXServer server;
    ASSERT_TRUE(server.ok());
    qvtest::FakeInput input;
    ASSERT_TRUE(input.ok());
    qvtest::ScopedTempCwd cwd;
    const fs::path data = cwd.path() / "data";
    fs::create_directories(data / "chr" / "red");
    QV2FigureOptions options;
    options.texSetIDs = {1};
    ASSERT_TRUE(writeFileBytes((data / "chr" / "red" / "red.mdl").string(), qv2ModelFileBytes(qv2FigureModel(options))));
    qvtest::writeFile(cwd.path() / "default.cfg", qvviewertest::testConfig(data, "d_fullscreen 0\no_test_mode 1\n"));

    qvviewertest::ViewerProcess viewer(cwd.path(), "");
    ASSERT_TRUE(viewer.waitForLog("Error.txt", "WM_PAINT - In testMode render block"));
    ASSERT_TRUE(qvviewertest::waitForFrames(input, viewer, 3));
    input.press(XK_F7);
    const qvviewertest::ViewerExit end = viewer.wait();
    input.release(XK_F7);
    EXPECT_TRUE(qvviewertest::endedWith(end, 1));
    EXPECT_EQ(occurrences(end.errorOutput, "[E R R O R !!!!]\nDid not load QV2 Model's Animation\n"), 1u)
        << end.errorOutput;
    const std::string errors = qvtest::readFile(cwd.path() / "Error.txt");
    EXPECT_EQ(occurrences(errors, "NOTE: Loaded"), 0u) << errors;
}

} // namespace
