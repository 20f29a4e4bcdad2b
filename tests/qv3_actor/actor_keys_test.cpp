// Edition-3 model view end to end with the real program: the model search of an archive, the
// SHIFT and CTRL keys, F2, the frame keys changing the picture and the terminal error.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace fs = std::filesystem;
using qvviewertest::ViewerExit;
using qvviewertest::endedWith;
using qvviewertest::ViewerProcess;

namespace {

constexpr int64_t kModelSize = 0x180000;

std::vector<uint8_t> brokenFigure(int32_t id) {
    QV3ActorLayout layout;
    ByteWriter item;
    item.bytes(qv3ActorItemBytes(qv3FigureModel(id), &layout));
    item.patchI32(static_cast<size_t>(layout.primitives[0] + qv3actor_field::kPrimNumVerts), 0);
    return item.data();
}

// Records 0 to 2 hold no model, 3 a model that fails to load, 4 and 7 loadable ones, the rest
// their animations.
QV3ArcWriter mixedArchive() {
    QV3ArcWriter a;
    a.addItem({1, 2, 3, 4});
    a.addItem(qv3FigureAnimItem(104, 24, 0.9f));
    a.addItem({5, 6, 7, 8});
    a.addItem(brokenFigure(103), kModelSize);
    a.addItem(qv3ActorItemBytes(qv3FigureModel(104)), kModelSize);
    a.addItem(qv3FigureAnimItem(104, 12, 1.0f));
    a.addItem({9});
    a.addItem(qv3ActorItemBytes(qv3FigureModel(107)), kModelSize);
    a.addItem(qv3FigureAnimItem(107, 8, 0.4f));
    return a;
}

QV3ArcWriter brokenArchive() {
    QV3ArcWriter a;
    a.addItem(brokenFigure(1), kModelSize);
    a.addItem(brokenFigure(2), kModelSize);
    return a;
}

class ActorKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The private server names DISPLAY, so the input connects only after it.
        ASSERT_TRUE(qvtest::xServer().ok());
        input_ = std::make_unique<qvtest::FakeInput>();
        ASSERT_TRUE(input_->ok());
        data_ = cwd_.path() / "data";
        fs::create_directories(data_);
    }

    // A throttle of a second: a key let go as soon as its load is logged has acted exactly once.
    void start(const std::string& extra = "") {
        qvtest::writeFile(cwd_.path() / "default.cfg",
                          qvviewertest::testConfig(data_, "o_anim_frame_rate 8\no_throttle_keys 1\n" + extra));
        viewer_ = std::make_unique<ViewerProcess>(cwd_.path(), "");
    }

    std::string archive(const char* name) const { return (data_ / name).string(); }
    std::string loading(const char* name, int model) const {
        return "Loading '" + archive(name) + "' - model # " + std::to_string(model);
    }
    // One press: the key is held until text is logged after the current end of Error.txt, then
    // let go, well within the throttle period, and the viewer draws frames for anything more.
    testing::AssertionResult step(unsigned long key, const std::string& text) {
        const size_t before = errors().size();
        return qvviewertest::pressUntil(*input_, *viewer_, {key},
                                        [&] { return errors().find(text, before) != std::string::npos; },
                                        "\"" + text + "\"");
    }
    // The models loaded after position `after` of Error.txt, as "<archive> <model>".
    std::vector<std::string> modelLoads(size_t after) const {
        const std::string log = errors(), head = "Loading '", mark = "' - model # ";
        std::vector<std::string> loads;
        for (size_t at = log.find(head, after); at != std::string::npos; at = log.find(head, at + 1)) {
            const size_t end = log.find(mark, at);
            const size_t line = log.find('\n', at);
            if (end == std::string::npos || end > line) continue;
            const std::string path = log.substr(at + head.size(), end - at - head.size());
            loads.push_back(fs::path(path).filename().string() + " " +
                            std::to_string(std::atoi(log.c_str() + end + mark.size())));
        }
        return loads;
    }
    // The first load happens before the window shows; the keys count once frames run.
    testing::AssertionResult waitForStart(const std::string& text) {
        testing::AssertionResult logged = viewer_->waitForLog("Error.txt", text);
        if (!logged) return logged;
        return qvviewertest::waitForFrames(*input_, *viewer_, 3);
    }
    std::string errors() const { return qvtest::readFile(cwd_.path() / "Error.txt"); }

    ViewerExit quit() {
        input_->tap(XK_Escape);
        return viewer_->wait();
    }

    // Pixels of the scene that are not the background; the overlay's rows are left out (its
    // frame-rate line changes in every frame, and the frame line with the frame keys).
    int figurePixels() const { return 1024 * 600 - input_->countPixels(0, 110, 1024, 600, 0, 0, 0, 8); }

    qvtest::ScopedTempCwd cwd_;
    std::unique_ptr<qvtest::FakeInput> input_;
    fs::path data_;
    std::unique_ptr<ViewerProcess> viewer_;
};

} // namespace

TEST_F(ActorKeys, ShiftStepsThroughTheArchiveAndWrapsWithinIt) {
    ASSERT_TRUE(mixedArchive().writeSparse(archive("chra.arc")));
    start();
    ASSERT_TRUE(waitForStart(loading("chra.arc", 4)));
    // Right SHIFT from 4 tries the animation and the record after it and shows 7; at the last
    // model it still acts: past the top the search starts again at 3, which fails, and shows 4.
    using Loads = std::vector<std::string>;
    size_t before = errors().size();
    ASSERT_TRUE(step(XK_Shift_R, loading("chra.arc", 7)));
    EXPECT_EQ(modelLoads(before), (Loads{"chra.arc 5", "chra.arc 6", "chra.arc 7"}));
    before = errors().size();
    ASSERT_TRUE(step(XK_Shift_R, loading("chra.arc", 4)));
    EXPECT_EQ(modelLoads(before), (Loads{"chra.arc 3", "chra.arc 4"}));
    // Left SHIFT from 4: 3 fails, the search wraps to the record at the bound (8, past the last
    // model), then finds 7.
    before = errors().size();
    EXPECT_TRUE(step(XK_Shift_L, loading("chra.arc", 7)));
    EXPECT_EQ(modelLoads(before), (Loads{"chra.arc 3", "chra.arc 8", "chra.arc 7"}));
    EXPECT_TRUE(endedWith(quit(), 0));
}

// The wrap of left SHIFT tries the record at maxQV3Model first: here a model too small for the
// scan to count, which loads and is shown.
TEST_F(ActorKeys, LeftShiftWrapsToTheRecordAtTheBoundFirst) {
    QV3ArcWriter a;
    a.addItem({1, 2, 3, 4});
    a.addItem(brokenFigure(101), kModelSize);
    a.addItem(qv3ActorItemBytes(qv3FigureModel(102)), kModelSize);
    a.addItem(qv3ActorItemBytes(qv3FigureModel(103)), 0x20000);
    ASSERT_TRUE(a.writeSparse(archive("chra.arc")));
    start();
    // Model 1 fails to load, so the archive shows model 2; 3 lies at the bound.
    ASSERT_TRUE(waitForStart(loading("chra.arc", 2)));
    EXPECT_EQ(errors().find(loading("chra.arc", 3)), std::string::npos);
    const size_t before = errors().size();
    ASSERT_TRUE(step(XK_Shift_L, loading("chra.arc", 3)));
    const std::string log = errors();
    const size_t one = log.find(loading("chra.arc", 1), before);
    const size_t three = log.find(loading("chra.arc", 3), before);
    EXPECT_LT(one, three);
    EXPECT_EQ(log.find(loading("chra.arc", 2), before), std::string::npos);
    EXPECT_EQ(quit().code, 0);
}

TEST_F(ActorKeys, RightControlSkipsAnArchiveWithoutALoadableModel) {
    ASSERT_TRUE(mixedArchive().writeSparse(archive("chra.arc")));
    ASSERT_TRUE(brokenArchive().writeSparse(archive("chrz.arc")));
    start();
    // Model 3 fails to load, so the archive shows model 4.
    ASSERT_TRUE(waitForStart(loading("chra.arc", 4)));
    EXPECT_NE(errors().find(loading("chra.arc", 3)), std::string::npos);
    // Past the last archive the search wraps once and comes back to the first.
    const size_t before = errors().size();
    ASSERT_TRUE(step(XK_Control_R, loading("chra.arc", 4)));
    EXPECT_EQ(modelLoads(before), (std::vector<std::string>{"chrz.arc 0", "chrz.arc 1", "chra.arc 3", "chra.arc 4"}));
    EXPECT_TRUE(endedWith(quit(), 0));
}

TEST_F(ActorKeys, FrameKeysChangeThePicture) {
    ASSERT_TRUE(mixedArchive().writeSparse(archive("chra.arc")));
    start("d_screen_color 0.0 0.0 0.0\n");
    ASSERT_TRUE(waitForStart(loading("chra.arc", 4)));
    const int first = figurePixels();
    EXPECT_GT(first, 500);
    ASSERT_TRUE(qvviewertest::pressUntil(*input_, *viewer_, {XK_F6}, [&] { return figurePixels() != first; },
                                         "a picture other than the first"));
    const int later = figurePixels();
    EXPECT_GT(later, 500);
    EXPECT_TRUE(qvviewertest::pressUntil(*input_, *viewer_, {XK_F5}, [&] { return figurePixels() != later; },
                                         "a picture other than the one F6 left"));
    EXPECT_TRUE(endedWith(quit(), 0));
}

TEST_F(ActorKeys, F2ClearsTheDumpSetting) {
    ASSERT_TRUE(mixedArchive().writeSparse(archive("chra.arc")));
    start("o_dumpmeshdata 1\n");
    ASSERT_TRUE(waitForStart(loading("chra.arc", 4)));
    auto textureDumps = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(cwd_.path())) n += entry.path().extension() == ".tga";
        return n;
    };
    EXPECT_EQ(textureDumps(), 4);  // the load decoded the figure's four textures
    size_t before = errors().size();
    ASSERT_TRUE(step(XK_F2, loading("chra.arc", 4)));
    EXPECT_EQ(modelLoads(before), (std::vector<std::string>{"chra.arc 4"}));
    // The reload found its textures registered: nothing new to dump.
    EXPECT_EQ(textureDumps(), 4);
    // Left SHIFT from 4: 3 fails, the search wraps to the record at the bound (8), then finds 7,
    // whose textures are decoded with the setting cleared.
    before = errors().size();
    ASSERT_TRUE(step(XK_Shift_L, loading("chra.arc", 7)));
    EXPECT_EQ(modelLoads(before), (std::vector<std::string>{"chra.arc 3", "chra.arc 8", "chra.arc 7"}));
    EXPECT_EQ(textureDumps(), 4);
    EXPECT_TRUE(endedWith(quit(), 0));
}

TEST_F(ActorKeys, NoLoadableModelLeftEndsWithTheTerminalError) {
    ASSERT_TRUE(mixedArchive().writeSparse(archive("chra.arc")));
    start();
    ASSERT_TRUE(waitForStart(loading("chra.arc", 4)));
    // The archive changes under the viewer: now no model of it loads.
    ASSERT_TRUE(brokenArchive().writeSparse(archive("chra.arc")));
    // Held until the viewer has ended.
    input_->press(XK_Shift_R);
    ViewerExit end = viewer_->wait();
    input_->release(XK_Shift_R);
    EXPECT_TRUE(endedWith(end, 1));
    EXPECT_NE(end.errorOutput.find("TERMINAL ERROR"), std::string::npos);
}
