// Edition-2 model view in the real program, driven by its keys: files that fail are skipped, the
// SHIFT keys step and wrap, a directory of failing files is given up at the threshold, and test
// mode's F7 reloads the test animation.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/qv2_model/QV2ModelFixture.h"
#include "tests/support/FakeInput.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/writers/QV2ModelFigureWriter.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace qv2test;

namespace {

qvviewertest::PrivateXServer& xServer() {
    static qvviewertest::PrivateXServer server;
    return server;
}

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
        ASSERT_TRUE(xServer().ok());
        input_ = std::make_unique<qvtest::FakeInput>();   // on the private server, now DISPLAY
        ASSERT_TRUE(input_->ok());
        data_ = cwd_.path() / "data";
        fs::create_directories(data_);
    }
    void model(const std::string& relative, const std::vector<uint8_t>& bytes) { writeBytes(data_ / relative, bytes); }
    void configure(const std::string& extra) {
        qvtest::writeFile(cwd_.path() / "default.cfg", qvviewertest::testConfig(data_, "o_debug 1\n" + extra));
    }
    std::string errors() const { return qvtest::readFile(cwd_.path() / "Error.txt"); }
    std::string loaded(const std::string& relative) const {
        return "qv2_model::loadData( ) - End load QV2 Model '" + (data_ / relative).string() + "'";
    }
    // Holds the key until the viewer logs text: on a busy machine a frame can outlast any fixed
    // hold. A key held over several polls may act more than once.
    bool holdUntil(unsigned long key, const qvviewertest::ViewerProcess& viewer, const std::string& text) {
        input_->press(key);
        const bool seen = viewer.waitForLog("Error.txt", text, 20s);
        input_->release(key);
        return seen;
    }
    // A load logged during start-up comes before the window takes keys.
    void quit(qvviewertest::ViewerProcess& viewer) {
        std::this_thread::sleep_for(1s);
        input_->tap(XK_Escape);
        EXPECT_TRUE(qvviewertest::endedWith(viewer.wait(20s), 0));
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
    ASSERT_TRUE(viewer.waitForLog("Error.txt",
                                  "Load_QV2_ModelFile() - EXIT CHECK: curQV2ModelFile is [1]= " +
                                      (data_ / "chr/one/b.mdl").string(),
                                  20s))
        << errors();
    std::this_thread::sleep_for(2s);   // the start-up load runs before the first frame
    // Before any level was ever loaded; then from the last file: a.mdl fails again, b.mdl shows.
    ASSERT_TRUE(holdUntil(XK_Shift_R, viewer, loaded("chr/one/c.mdl"))) << errors();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(holdUntil(XK_Shift_R, viewer, "Couldn't load model file 1 of 3")) << errors();
    std::this_thread::sleep_for(500ms);
    quit(viewer);
    EXPECT_GE(countOf(errors(), loaded("chr/one/b.mdl")), 2);
}

TEST_F(QV2ModelKeys, DirectoryOfFailingFilesIsGivenUpAtTheThreshold) {
    for (int i = 0; i < 52; ++i) model("chr/a_bad/f" + std::to_string(100 + i) + ".mdl", brokenModel());
    model("chr/b_good/good.mdl", goodModel());
    configure("");
    qvviewertest::ViewerProcess viewer(cwd_.path(), "");
    ASSERT_TRUE(viewer.waitForLog("Error.txt", loaded("chr/b_good/good.mdl"), 30s)) << errors();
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
    ASSERT_TRUE(viewer.waitForLog("Error.txt", "WM_PAINT - In testMode render block", 20s)) << errors();
    ASSERT_TRUE(holdUntil(XK_F7, viewer, "NOTE: Loaded 5 animations for QV2 Model")) << errors();
    quit(viewer);
    EXPECT_FALSE(contains(errors(), "Did not load QV2 Model's Animation"));
}

} // namespace
