// Every view loaded, drawn for a few frames and released a hundred times in one viewer: what a
// user flipping through the data for an evening does. After each release the texture manager and
// the texture index hold nothing, the GL texture names in use are those of before, and the heap
// stays at its level; once with the sample data alone and once with damaged copies of every file
// mixed into the lists. The heap is followed through the sanitizer's hooks; the optimised build
// (which has none) checks the rest.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/Viewer/Startup.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/support/OwnHeap.h"
#include "tests/viewer/InProcessViewer.h"


namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 100;
constexpr int kFramesPerRound = 3;

// GL texture names that name a texture (bound at least once and not deleted). The scan reaches
// past the highest name the driver has handed out, whether it reuses names or counts on.
int texturesInUse() {
    static GLuint highest = 4096;
    GLuint fresh = 0;
    glGenTextures(1, &fresh);
    glDeleteTextures(1, &fresh);
    if (fresh + 256 > highest) highest = fresh + 256;
    int count = 0;
    for (GLuint name = 1; name <= highest; ++name)
        if (glIsTexture(name)) ++count;
    return count;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The damage a reader must survive: a file cut short, and counts, sizes and offsets near the front
// (where every format keeps its header) and in the middle set to values no real file has.
std::vector<std::string> damagedCopies(const std::string& bytes) {
    std::vector<std::string> copies{bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 1)};
    struct Patch {
        size_t at;
        uint32_t value;
    };
    const size_t middle = bytes.size() / 2 & ~size_t{3};
    const Patch patches[] = {{0, 0x7fffffffu}, {4, 0xffffffffu}, {8, 0x7fffffffu},
                             {12, 0x80000000u}, {16, 0xffffffffu}, {middle, 0x7fffffffu}};
    for (const Patch& patch : patches) {
        if (patch.at + 4 > bytes.size()) continue;
        std::string copy = bytes;
        for (int i = 0; i < 4; ++i) copy[patch.at + i] = static_cast<char>(patch.value >> (8 * i));
        copies.push_back(copy);
    }
    return copies;
}

// Beside every file of the sample tree, its damaged copies where each edition's list finds them:
// edition 2 lists directories (a copy goes into a directory of its own beside the original's),
// editions 3 and 4 list files (a copy keeps the name's start, so it matches the same pattern).
void mixInDamagedCopies(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    for (const fs::path& file : files) {
        const bool editionTwo = fs::relative(file, root).begin()->string() == "qv2";
        const std::vector<std::string> copies = damagedCopies(readBytes(file));
        for (size_t k = 0; k < copies.size(); ++k) {
            const std::string mark = "_damaged" + std::to_string(k);
            const fs::path target = editionTwo ? fs::path(file.parent_path().string() + mark) / file.filename()
                                               : file.parent_path() / (file.stem().string() + mark + file.extension().string());
            writeBytes(target, copies[k]);
        }
    }
}

// One view: the modes the viewer sets for it, and its list and loader.
struct View {
    const char* name;
    uint8_t qv2, qv3, qv4, scene, model;
    LONG* count;
    LONG* current;
    char*** list;
    void (*load)(const char*);
};

const View kViews[] = {
    {"edition-2 level", 1, 0, 0, 1, 0, &numQV2SceneDirs, &curQV2SceneDir, &qv2SceneDirs, Load_QV2_SceneFile},
    {"edition-2 model", 1, 0, 0, 0, 1, &numQV2ModelDirs, &curQV2ModelDir, &qv2ModelDirs, Load_QV2_ModelFile},
    {"edition-3 level", 0, 1, 0, 1, 0, &numQV3SceneFiles, &curQV3SceneFile, &qv3SceneFiles, Load_QV3_SceneFile},
    {"edition-3 model", 0, 1, 0, 0, 1, &numQV3ModelFiles, &curQV3ModelFile, &qv3ModelFiles, Load_QV3_ModelFile},
    {"edition 4", 0, 0, 1, 0, 0, &numQV4Files, &curQV4File, &qv4Files, Load_QV4_File},
};

class LoadReleaseCycles : public ::testing::Test {
protected:
    // One window for the program, as the viewer has.
    static void SetUpTestSuite() {
        viewer_ = std::make_unique<qvviewertest::InProcessViewer>();
        const std::string failure = viewer_->start("o_num_scenes 15\no_qv2_anim 1\n");
        ASSERT_TRUE(failure.empty()) << failure;
        heapFollowed_ = qvtest::OwnHeap::start();
#if defined(__SANITIZE_ADDRESS__)
        ASSERT_TRUE(heapFollowed_) << "the sanitizer's allocation hooks are missing";
#endif
    }

    static void TearDownTestSuite() { viewer_->stop(); }

    void TearDown() override {
        DeleteAllData();
        DeleteAllFileLists();
    }

    // The sample data tree in a folder of its own.
    static fs::path writeSampleData(const char* folder) {
        const fs::path root = viewer_->dataDir() / folder;
        const std::string write = std::string(QV_SAMPLE_DATA_PROGRAM) + " " + root.string();
        EXPECT_EQ(std::system(write.c_str()), 0);
        return root;
    }

    static void loadDrawAndRelease(const View& view, int namesBefore) {
        badDirCount = 0;
        view.load((*view.list)[*view.current]);
        badDirCount = 0;
        qvviewertest::InProcessViewer::runFrames(kFramesPerRound);
        ASSERT_EQ(quitFlag, 0);
        DeleteAllData();

        ASSERT_TRUE(g_texMgr.textures.empty()) << g_texMgr.textures.size() << " textures kept";
        ASSERT_TRUE(g_texMgr.renderTargets.empty());
        ASSERT_TRUE(g_qv2TexIndex.records().empty()) << g_qv2TexIndex.records().size() << " index records kept";
        ASSERT_EQ(g_qv2TexIndex.CountTexInMem(false), 0);
        ASSERT_EQ(texturesInUse(), namesBefore);
    }

    // Lists the tree as the start does, then cycles through every view.
    static void cycleEveryView(const fs::path& root) {
        const auto setDir = [&root](char* dir, const char* edition) {
            std::snprintf(dir, kConfigTextSize, "%s/%s/", root.c_str(), edition);
        };
        setDir(o_qv2_data_dir, "qv2");
        setDir(o_qv3_data_dir, "qv3");
        setDir(o_qv4_data_dir, "qv4");
        buildStartupLists();

        const int namesBefore = texturesInUse();
        for (const View& view : kViews) {
            SCOPED_TRACE(view.name);
            ASSERT_GT(*view.count, 0);
            qv2Mode = view.qv2;
            qv3Mode = view.qv3;
            qv4Mode = view.qv4;
            sceneMode = view.scene;
            modelMode = view.model;
            // The program's own heap after each round's release. Once a whole pass over the list
            // has run, what the viewer keeps between loads (the last load's file list, the
            // capacity of reused arrays) has reached its size: from then on a round that loads
            // an entry again must end no higher than its last visit.
            ASSERT_GT(kRounds, 2 * *view.count) << "too few rounds to compare an entry's later visits";
            std::vector<size_t> level(kRounds);
            std::vector<size_t> markAfter(kRounds);
            for (int round = 0; round < kRounds; ++round) {
                // Round by round through the whole list, as the directory and file keys step.
                *view.current = round % *view.count;
                const std::string entry = (*view.list)[*view.current];
                {
                    SCOPED_TRACE(testing::Message() << "round " << round << ": " << entry);
                    loadDrawAndRelease(view, namesBefore);
                    if (HasFatalFailure()) return;
                }
                if (!heapFollowed_) continue;
                // Measured once the trace's own text is gone.
                level[round] = qvtest::OwnHeap::bytes();
                markAfter[round] = qvtest::OwnHeap::mark();
                const int previous = round - static_cast<int>(*view.count);
                if (previous >= static_cast<int>(*view.count) && level[round] > level[previous]) {
                    // Listed before the failure's own message takes the heap.
                    const std::string sites = qvtest::OwnHeap::sitesSince(markAfter[previous], 8);
                    FAIL() << "round " << round << ": loading " << entry << " again kept "
                           << level[round] - level[previous] << " more bytes; the largest kept since:\n" << sites;
                }
            }
        }
    }

    static std::unique_ptr<qvviewertest::InProcessViewer> viewer_;
    static bool heapFollowed_;
};

std::unique_ptr<qvviewertest::InProcessViewer> LoadReleaseCycles::viewer_;
bool LoadReleaseCycles::heapFollowed_ = false;

TEST_F(LoadReleaseCycles, SampleDataLeavesNothingBehind) { cycleEveryView(writeSampleData("sample")); }

TEST_F(LoadReleaseCycles, DamagedFilesAmongTheSampleDataLeaveNothingBehind) {
    const fs::path root = writeSampleData("damaged");
    mixInDamagedCopies(root);
    cycleEveryView(root);
    // The damage reached each list's loader: the logs name copies of every kind.
    const std::string logs = readBytes(viewer_->cwd() / "Error.txt") + readBytes(viewer_->cwd() / "Data.txt");
    for (const char* copy : {"qv2/base_damaged", "qv2/chr/hero_damaged", "qv3/bgaa_damaged", "qv3/chra_damaged",
                             "qv4/01_figure_damaged"})
        EXPECT_NE(logs.find(copy), std::string::npos) << copy;
}

} // namespace
