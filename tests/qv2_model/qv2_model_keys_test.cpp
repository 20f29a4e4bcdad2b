// Edition-2 model view in the real program, driven by its keys: files that fail are skipped, the
// SHIFT keys step and wrap, a directory of failing files is given up at the threshold, and test
// mode's F7 reloads the test animation.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/qv2_model/QV2ModelFixture.h"
#include "tests/support/FakeInput.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/writers/QV2ModelFigureWriter.h"

namespace fs = std::filesystem;
using namespace qv2test;

namespace {

std::vector<uint8_t> goodModel() {
    QV2FigureOptions options;
    options.texSetIDs = {1};
    return qv2ModelFileBytes(qv2FigureModel(options));
}

std::vector<uint8_t> brokenModel() {
    std::vector<uint8_t> bytes = goodModel();
    bytes.resize(300);   // cut inside the skeleton blocks
    return bytes;
}

class QV2ModelKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qvtest::xServer().ok());
        input_ = std::make_unique<qvtest::FakeInput>();   // on the private server, now DISPLAY
        ASSERT_TRUE(input_->ok());
        data_ = cwd_.path() / "data";
        fs::create_directories(data_);
    }
    void model(const std::string& relative, const std::vector<uint8_t>& bytes) { writeBytes(data_ / relative, bytes); }
    // A throttle of a second: a key let go as soon as its load is logged has acted exactly once.
    void configure(const std::string& extra) {
        qvtest::writeFile(cwd_.path() / "default.cfg",
                          qvviewertest::testConfig(data_, "o_debug 1\no_throttle_keys 1\n" + extra));
    }
    std::string errors() const { return qvtest::readFile(cwd_.path() / "Error.txt"); }
    std::string loaded(const std::string& relative) const {
        return "qv2_model::loadData( ) - End load QV2 Model '" + (data_ / relative).string() + "'";
    }
    // Holds the key until the viewer logs text: on a busy machine a frame can outlast any fixed
    // hold. Let go at once, well within the throttle period, the key acts once.
    testing::AssertionResult holdUntil(unsigned long key, qvviewertest::ViewerProcess& viewer, const std::string& text) {
        return qvviewertest::pressUntil(*input_, viewer, {key}, [&] { return contains(errors(), text); },
                                        "\"" + text + "\"");
    }
    // One press of the key, held until a further load of `relative` is logged; the names of the
    // model files every load it began read, in order.
    std::vector<std::string> press(unsigned long key, qvviewertest::ViewerProcess& viewer, const std::string& relative) {
        const size_t before = errors().size();
        EXPECT_TRUE(qvviewertest::pressUntil(
            *input_, viewer, {key}, [&] { return errors().find(loaded(relative), before) != std::string::npos; },
            relative + "'s load"));
        return loadsAfter(before);
    }
    std::vector<std::string> loadsAfter(size_t before) const {
        const std::string log = errors(), head = "qv2_model::loadData( ) - Starting load '";
        std::vector<std::string> names;
        for (size_t at = log.find(head, before); at != std::string::npos; at = log.find(head, at + 1)) {
            const size_t end = log.find('\'', at + head.size());
            names.push_back(fs::path(log.substr(at + head.size(), end - at - head.size())).filename().string());
        }
        return names;
    }
    // A load logged during start-up comes before the window takes keys, which it does once frames
    // run.
    testing::AssertionResult started(qvviewertest::ViewerProcess& viewer, const std::string& text) {
        testing::AssertionResult logged = viewer.waitForLog("Error.txt", text);
        if (!logged) return logged << "\n" << errors();
        return qvviewertest::waitForFrames(*input_, viewer, 3);
    }
    void quit(qvviewertest::ViewerProcess& viewer) {
        ASSERT_TRUE(qvviewertest::waitForFrames(*input_, viewer, 3));
        input_->tap(XK_Escape);
        EXPECT_TRUE(qvviewertest::endedWith(viewer.wait(), 0));
    }

    qvtest::ScopedTempCwd cwd_;
    std::unique_ptr<qvtest::FakeInput> input_;
    fs::path data_;
};

TEST_F(QV2ModelKeys, FailingFileIsSkippedAndShiftStepsAndWraps) {
    model("chr/one/a.mdl", brokenModel());
    model("chr/one/b.mdl", goodModel());
    model("chr/one/c.mdl", goodModel());
    configure("");
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(started(viewer, "Load_QV2_ModelFile() - EXIT CHECK: curQV2ModelFile is [1]= " +
                                    (data_ / "chr/one/b.mdl").string()));
    using Names = std::vector<std::string>;
    // Before any level was ever loaded; then from the last file: a.mdl fails again, b.mdl shows.
    EXPECT_EQ(press(XK_Shift_R, viewer, "chr/one/c.mdl"), (Names{"c.mdl"})) << errors();
    EXPECT_EQ(press(XK_Shift_R, viewer, "chr/one/b.mdl"), (Names{"a.mdl", "b.mdl"})) << errors();
    EXPECT_TRUE(contains(errors(), "Couldn't load model file 1 of 3"));
    // Left SHIFT from b.mdl: a.mdl fails, the search goes on from the last file.
    EXPECT_EQ(press(XK_Shift_L, viewer, "chr/one/c.mdl"), (Names{"a.mdl", "c.mdl"})) << errors();
    quit(viewer);
}

// Left SHIFT searches down to the directory's first file and shows it; only past it does it wrap.
TEST_F(QV2ModelKeys, LeftShiftSearchesDownToTheFirstFile) {
    model("chr/one/a.mdl", goodModel());
    model("chr/one/b.mdl", brokenModel());
    model("chr/one/c.mdl", goodModel());
    configure("");
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(started(viewer, loaded("chr/one/a.mdl")));
    using Names = std::vector<std::string>;
    EXPECT_EQ(press(XK_Shift_R, viewer, "chr/one/c.mdl"), (Names{"b.mdl", "c.mdl"})) << errors();
    EXPECT_EQ(press(XK_Shift_L, viewer, "chr/one/a.mdl"), (Names{"b.mdl", "a.mdl"})) << errors();
    quit(viewer);
}

TEST_F(QV2ModelKeys, DirectoryOfFailingFilesIsGivenUpAtTheThreshold) {
    for (int i = 0; i < 52; ++i) model("chr/a_bad/f" + std::to_string(100 + i) + ".mdl", brokenModel());
    model("chr/b_good/good.mdl", goodModel());
    configure("");
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(viewer.waitForLog("Error.txt", loaded("chr/b_good/good.mdl"))) << errors();
    quit(viewer);
    const std::string log = errors();
    EXPECT_TRUE(contains(log, "Load_QV2_ModelFile( " + (data_ / "chr/a_bad/").string() +
                                  " ) - ERROR: Bad Loop Counter Reached threshold 51 In Directory"));
    EXPECT_TRUE(contains(log, "Starting load '" + (data_ / "chr/a_bad/f150.mdl").string()));
    EXPECT_FALSE(contains(log, "Starting load '" + (data_ / "chr/a_bad/f151.mdl").string()));
}

TEST_F(QV2ModelKeys, TestModeF7ReloadsTheTestAnimation) {
    model("chr/red/red.mdl", goodModel());
    writeBytes(data_ / "chr/red/red.anm", qv2FigureAnimation(qv2FigureWalk(5, 20.0f)));
    configure("o_test_mode 1\n");
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(viewer.waitForLog("Error.txt", "WM_PAINT - In testMode render block")) << errors();
    ASSERT_TRUE(holdUntil(XK_F7, viewer, "NOTE: Loaded 5 animations for QV2 Model")) << errors();
    quit(viewer);
    EXPECT_FALSE(contains(errors(), "Did not load QV2 Model's Animation"));
}

} // namespace
