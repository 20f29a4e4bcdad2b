// The edition-4 keys with the real program on files from the writers: stepping skips a file that
// does not load, wraps at the end, stays on the first file, and SHIFT with CTRL steps once.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/qv4_loader/QV4Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/writers/ByteWriter.h"

bool writeQV3SceneSamples(const std::string& editionDir);

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> brokenModel() {
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(qv4OneBoxModel(), &layout);
    const int32_t zero = 0;
    std::memcpy(bytes.data() + layout.primStarts[0], &zero, 4);
    return bytes;
}

class QV4Keys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qvtest::xServer().ok());
        input_ = std::make_unique<qvtest::FakeInput>();   // on the server just started
        ASSERT_TRUE(input_->ok());
        fs::create_directories(data_);
        // A throttle of a second (kThrottlePeriod): a key let go once its loads are logged has acted
        // exactly once.
        qvtest::writeFile(cwd_.path() / "default.cfg", qvviewertest::testConfig(data_, "o_throttle_keys 1\n"));
    }

    void writeModel(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(writeFileBytes((data_ / name).string(), bytes));
    }

    // The file names of every load the viewer began, in order.
    std::vector<std::string> loads() const {
        std::istringstream log(qvtest::readFile(cwd_.path() / "Error.txt"));
        std::vector<std::string> names;
        const std::string head = "qv4_model::loadData( ", tail = " ) - Loading file...";
        for (std::string line; std::getline(log, line);) {
            if (line.rfind(head, 0) != 0 || line.size() < head.size() + tail.size()) continue;
            if (line.compare(line.size() - tail.size(), tail.size(), tail) != 0) continue;
            const std::string path = line.substr(head.size(), line.size() - head.size() - tail.size());
            names.push_back(fs::path(path).filename().string());
        }
        return names;
    }

    // The start-up load runs before the first frame; the keys count once frames run.
    testing::AssertionResult started(qvviewertest::ViewerProcess& viewer, const std::string& text) {
        testing::AssertionResult logged = viewer.waitForLog("Error.txt", text);
        if (!logged) return logged;
        return qvviewertest::waitForFrames(*input_, viewer, 3);
    }

    // Holds the keys until the viewer has begun `more` further loads (or through a whole throttle
    // period and the frames that read it when none is expected), then lets them go and waits for the
    // frames in which the viewer would do anything else.
    void hold(qvviewertest::ViewerProcess& viewer, const std::vector<unsigned long>& keys, size_t more) {
        const size_t before = loads().size();
        if (more) {
            EXPECT_TRUE(qvviewertest::pressUntil(*input_, viewer, keys, [&] { return loads().size() >= before + more; },
                                                 std::to_string(more) + " more loads"));
        } else {
            EXPECT_TRUE(qvviewertest::holdThroughPoll(*input_, viewer, keys, kThrottlePeriod));
        }
    }

    static constexpr std::chrono::milliseconds kThrottlePeriod{1000};
    qvtest::ScopedTempCwd cwd_;
    fs::path data_ = cwd_.path() / "data";
    std::unique_ptr<qvtest::FakeInput> input_;
};

} // namespace

TEST_F(QV4Keys, StepThroughTheFilesSkippingTheOneThatFails) {
    const std::vector<uint8_t> good = qv4ModelFileBytes(qv4OneBoxModel());
    writeModel("a.bin", good);
    writeModel("b.bin", brokenModel());
    writeModel("c.bin", good);
    writeModel("d.bin", good);
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(started(viewer, "qv4_model::loadData( "));
    using Names = std::vector<std::string>;
    EXPECT_EQ(loads(), Names({"a.bin"}));

    hold(viewer, {XK_Shift_R}, 2);                  // the second file fails: the third is shown
    EXPECT_EQ(loads(), Names({"a.bin", "b.bin", "c.bin"}));
    hold(viewer, {XK_Control_R}, 1);
    hold(viewer, {XK_Shift_L, XK_Control_L}, 1);    // together they step back once
    EXPECT_EQ(loads(), Names({"a.bin", "b.bin", "c.bin", "d.bin", "c.bin"}));
    hold(viewer, {XK_Shift_R}, 1);
    hold(viewer, {XK_Shift_R}, 1);                  // the last file wraps to the first
    hold(viewer, {XK_Shift_L}, 0);                  // on the first file only the status line changes
    EXPECT_EQ(loads(), Names({"a.bin", "b.bin", "c.bin", "d.bin", "c.bin", "d.bin", "a.bin"}));

    input_->tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer.wait(), 0));
    EXPECT_EQ(qvtest::readFile(cwd_.path() / "Error.txt").find("openGL ERROR"), std::string::npos);
}

// Left SHIFT searches down to the list's first file and loads it; only past it does it wrap.
TEST_F(QV4Keys, LeftShiftSearchesDownToTheFirstFile) {
    const std::vector<uint8_t> good = qv4ModelFileBytes(qv4OneBoxModel());
    writeModel("a.bin", good);
    writeModel("b.bin", brokenModel());
    writeModel("c.bin", good);
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(started(viewer, "qv4_model::loadData( "));
    hold(viewer, {XK_Shift_R}, 2);   // b fails, c loads
    hold(viewer, {XK_Shift_L}, 2);   // b fails, a loads
    EXPECT_EQ(loads(), (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "b.bin", "a.bin"}));

    input_->tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer.wait(), 0));
}

TEST_F(QV4Keys, ASingleFileThatFailsIsTriedTwiceAndNothingIsShown) {
    writeModel("only.bin", brokenModel());
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(started(viewer, "ERROR: No Files Found In Directory"));
    EXPECT_EQ(loads(), (std::vector<std::string>{"only.bin", "only.bin"}));
    // The search ended back on the file: the next file is that one again, tried once since the
    // list has wrapped already; there is no previous file.
    hold(viewer, {XK_Shift_R}, 1);
    EXPECT_EQ(loads().size(), 3u);
    hold(viewer, {XK_Shift_L}, 0);
    hold(viewer, {XK_Shift_R}, 1);
    EXPECT_EQ(loads().size(), 4u);
    input_->tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer.wait(), 0));
}

// A search that runs off the start of the list leaves the index on the file the status line
// shows, so F11 loads that file (it read the entry before the list's first). F11 acts only when
// edition 4 was not the start, so the viewer starts on the edition-3 levels.
TEST_F(QV4Keys, F11AfterASearchPastTheListsStartLoadsTheFileShown) {
    ASSERT_TRUE(writeQV3SceneSamples(data_.string() + "/"));
    const std::vector<uint8_t> good = qv4ModelFileBytes(qv4OneBoxModel());
    writeModel("a.bin", brokenModel());
    writeModel("b.bin", good);
    writeModel("c.bin", brokenModel());
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(started(viewer, "viewCam ["));
    hold(viewer, {XK_F11}, 2);         // a fails, b loads
    hold(viewer, {XK_Shift_R}, 3);     // c fails, the list wraps, a fails, b loads
    hold(viewer, {XK_Shift_L}, 1);     // a fails and the wrapped list ends the search before the start
    hold(viewer, {XK_F11}, 1);
    EXPECT_EQ(loads(), (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "a.bin", "b.bin", "a.bin", "b.bin"}));

    input_->tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer.wait(), 0));
}
