// Every line the viewer's load of a sound sample file writes, in Error.txt and Test.txt, compared
// line by line (text, order and count) with the lines the loaders' descriptions give for that
// file's bytes: one changed, missing or extra line fails its case and is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QV_initial_loader/QV2_Loader/QV2SceneSlots.h"
#include "QV_initial_loader/QV3_Scene/QV3SceneHooks.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerCore/ViewerText.h"
#include "tests/load_lines/LoadLines.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerSuite.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kScenes = 15;   // o_num_scenes, as the sample run sets it

// The first line where the written lines leave the expected ones, or success.
testing::AssertionResult sameLines(const char* file, const std::vector<std::string>& expected,
                                   const std::vector<std::string>& written) {
    const size_t common = std::min(expected.size(), written.size());
    for (size_t n = 0; n < common; ++n) {
        if (expected[n] != written[n]) {
            return testing::AssertionFailure() << file << " line " << n + 1 << " of " << written.size() << ":\n  written:  \""
                                               << written[n] << "\"\n  expected: \"" << expected[n] << "\"";
        }
    }
    if (written.size() > common) {
        return testing::AssertionFailure() << file << " holds " << written.size() << " lines, " << expected.size()
                                           << " expected; the first extra, line " << common + 1 << ": \""
                                           << written[common] << "\"";
    }
    if (expected.size() > common) {
        return testing::AssertionFailure() << file << " holds " << written.size() << " lines, " << expected.size()
                                           << " expected; the first missing, line " << common + 1 << ": \""
                                           << expected[common] << "\"";
    }
    return testing::AssertionSuccess();
}

class SoundLoadLines : public qvviewertest::ViewerSuite {
protected:
    static void SetUpTestSuite() {
        startViewer("d_fullscreen 0\no_qv2_anim 1\no_num_scenes " + std::to_string(kScenes) + "\n");
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(std::system((std::string(QV_SAMPLE_DATA_PROGRAM) + " " + data().string()).c_str()), 0);
        // The lists the loads search, as the start builds them.
        const std::string qv2 = data().string() + "/qv2/", qv4 = data().string() + "/qv4/";
        numQV2AnimFiles = GetQV2DirectoryFilelist(qv2.c_str(), ".anm", &qv2AnimFiles, true);
        numQV4Files = GetDirectoryFilelist(qv4.c_str(), "*.bin", &qv4Files);
    }

    static fs::path data() { return viewer_->dataDir(); }
    static std::string path(const std::string& relative) { return (data() / relative).string(); }

    void TearDown() override { DeleteAllData(); }
};

struct LoadCase {
    const char* name;
    std::string relative;   // under the data directory
    void (*load)(const char*);
    std::function<qvlines::LogLines(const std::string&)> expected;
    std::function<bool()> loaded;
};

TEST_F(SoundLoadLines, EachSampleLoadWritesTheLinesItsFileGives) {
    const LoadCase cases[] = {
        {"an edition-2 map directory", "qv2/base/", Load_QV2_SceneFile,
         [](const std::string& p) { return qvlines::qv2SceneDirLines(p, kScenes); },
         [] { return qv2SceneSlots != nullptr && qv2SceneSlots[0] != nullptr; }},
        {"an edition-2 multi-level directory", "qv2/dock/", Load_QV2_SceneFile,
         [](const std::string& p) { return qvlines::qv2SceneDirLines(p, kScenes); },
         [] { return numSceneSlots == kScenes && qv2SceneSlots[3] != nullptr; }},
        {"an edition-2 model with its animation", "qv2/chr/red/", Load_QV2_ModelFile, qvlines::qv2ModelDirLines,
         [] { return modelHasAnim != 0; }},
        {"an edition-3 scene archive", "qv3/bgaa.arc", Load_QV3_SceneFile,
         [](const std::string& p) { return qvlines::qv3SceneArchiveLines(p, kScenes); },
         [] { return qv3SceneSlots != nullptr && qv3SceneSlots[0] != nullptr; }},
        {"an edition-3 multi-level archive", "qv3/bgcc.arc", Load_QV3_SceneFile,
         [](const std::string& p) { return qvlines::qv3SceneArchiveLines(p, kScenes); },
         [] { return numSceneSlots == kScenes && qv3SceneSlots[3] != nullptr; }},
        {"an edition-3 character archive", "qv3/chrb.arc", Load_QV3_ModelFile, qvlines::qv3CharacterArchiveLines,
         [] { return modelHasAnim != 0 && qv3ActorPrimitiveCount() > 0; }},
        {"an edition-4 file", "qv4/01_figure.bin", Load_QV4_File, qvlines::qv4FileLines,
         [] { return std::string(statusLine).ends_with("/qv4/01_figure.bin"); }},
    };
    const std::string dataDir = data().string();
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteAllData();
        fs::remove("Error.txt");
        fs::remove("Test.txt");
        curQV4File = 0;
        const std::string target = path(c.relative);
        c.load(target.c_str());
        EXPECT_TRUE(c.loaded()) << "the sound file did not load";
        const qvlines::LogLines expected = c.expected(target);
        const auto maskAll = [&](std::vector<std::string> lines) {
            for (std::string& line : lines) line = qvlines::masked(line, dataDir);
            return lines;
        };
        EXPECT_TRUE(sameLines("Error.txt", maskAll(expected.errors),
                              maskAll(qvlines::splitLines(qvtest::readFile("Error.txt")))));
        EXPECT_TRUE(sameLines("Test.txt", maskAll(expected.tests), maskAll(qvlines::splitLines(qvtest::readFile("Test.txt")))));
        std::printf("%s: %zu lines in Error.txt, %zu in Test.txt\n", c.name, expected.errors.size(), expected.tests.size());
    }
}

} // namespace
