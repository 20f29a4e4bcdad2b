// The viewer's edition-4 load on files from the writers, without GL: the status line, the camera
// reset by value, and a search that ends with nothing loaded leaving the file index on the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/qv4_loader/QV4Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<uint8_t> brokenModel() {
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(qv4OneBoxModel(), &layout);
    const int32_t zero = 0;   // a primitive of size 0 fails the model
    std::memcpy(bytes.data() + layout.primStarts[0], &zero, 4);
    return bytes;
}

// The viewer's edition-4 list over files written in the working directory; "good" and "bad"
// name what each file is.
class QV4Hooks : public ::testing::Test {
protected:
    void list(const std::vector<std::string>& kinds) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            const std::string name = kinds[i] + std::to_string(i) + ".bin";
            ASSERT_TRUE(writeFileBytes(name, kinds[i] == "good" ? qv4ModelFileBytes(qv4OneBoxModel()) : brokenModel()));
            names_.push_back(name);
        }
        for (std::string& n : names_) pointers_.push_back(n.data());
        pointers_.push_back(nullptr);
        qv4Files = pointers_.data();
        numQV4Files = static_cast<LONG>(names_.size());
        curQV4File = 0;
        badDirCount = 0;
        g_qv4Model.uploadTextures = false;
        statusLine[0] = '\0';
        viewCam.eye = Vector3(3.0f, -4.0f, 5.0f);
    }
    void TearDown() override {
        g_qv4Model.release();
        qv4Files = nullptr;
        numQV4Files = 0;
        curQV4File = 0;
        badDirCount = 0;
    }

    qvtest::ScopedTempCwd cwd_;
    std::vector<std::string> names_;
    std::vector<char*> pointers_;
};

} // namespace

TEST_F(QV4Hooks, ALoadShowsItsFileAndPutsTheEyeAtTheOrigin) {
    list({"bad", "good"});
    Load_QV4_File(qv4Files[0]);
    EXPECT_TRUE(g_qv4Model.primsLoaded);
    EXPECT_EQ(curQV4File, 1);
    EXPECT_STREQ(statusLine, "FILE: good1.bin");
    EXPECT_EQ(viewCam.eye.x, 0.0f);
    EXPECT_EQ(viewCam.eye.y, 0.0f);
    EXPECT_EQ(viewCam.eye.z, 0.0f);
}

TEST_F(QV4Hooks, ASearchThatFindsNothingKeepsTheEyeAndTheStatusLine) {
    list({"bad", "bad"});
    badDirCount = 1;   // the list has wrapped before: this search ends at its end
    Load_QV4_File(qv4Files[0]);
    EXPECT_FALSE(g_qv4Model.primsLoaded);
    EXPECT_STREQ(statusLine, "");
    EXPECT_EQ(viewCam.eye.x, 3.0f);
    EXPECT_EQ(viewCam.eye.y, -4.0f);
    EXPECT_EQ(viewCam.eye.z, 5.0f);
}

TEST_F(QV4Hooks, TheFileIndexNeverLeavesTheList) {
    struct Case {
        std::vector<std::string> files;
        LONG start;
        int32_t badDirCount;
        LONG index;   // after the load
    } cases[] = {
        {{"bad"}, 0, 0, 0},              // tried twice, then back where it began
        {{"good", "bad", "bad"}, 2, 1, 2},
        {{"good", "bad", "bad"}, 1, 0, 0},   // wraps once and finds the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.size());
        names_.clear();
        pointers_.clear();
        list(c.files);
        curQV4File = c.start;
        badDirCount = c.badDirCount;
        Load_QV4_File(qv4Files[curQV4File]);
        EXPECT_EQ(curQV4File, c.index);
        EXPECT_GE(curQV4File, 0);
        EXPECT_LT(curQV4File, numQV4Files);
        g_qv4Model.release();
    }
}

// Leaving a file of n textures costs time linear in n: about what adding them cost, where deleting
// each by a name search from the list's start costs n / 2 comparisons of names a texture (80,000
// textures once took 51 s). Both are measured in the thread's own processor time, the least of
// three runs, so neither a busy machine nor the size of its caches moves one without the other.
TEST_F(QV4Hooks, LeavingAFileReleasesItsTexturesInTimeLinearInTheirCount) {
    list({});
    const auto threadSeconds = [](const auto& work) {
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        work();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        return static_cast<double>(b.tv_sec - a.tv_sec) + 1e-9 * static_cast<double>(b.tv_nsec - a.tv_nsec);
    };
    constexpr int n = 80000;
    double adding = 1e9, leaving = 1e9;
    for (int run = 0; run < 3; ++run) {
        adding = std::min(adding, threadSeconds([] {
            for (int i = 0; i < n; ++i) g_texMgr.AddTexture("model.bin_" + std::to_string(i), 0, 0);
        }));
        leaving = std::min(leaving, threadSeconds([] { Load_QV4_File("none.bin"); }));
        EXPECT_TRUE(g_texMgr.textures.empty());
    }
    EXPECT_LT(leaving, 20 * std::max(adding, 1e-3)) << n << " textures: added in " << adding << " s, released in " << leaving << " s";
}
