// F3 in edition-3 model view with the real program: each press loads the model's next animation
// of the archive and the last wraps back to the first.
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

namespace {

// The archive records whose animations the viewer loaded, in order.
std::vector<int> loadedRecords(const std::string& log) {
    const std::string head = "DEBUG: Loaded ", model = " sets for model 104 at index ";
    std::vector<int> records;
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
        const size_t index = log.find(model, at);
        if (index != std::string::npos && log.find('\n', at) > index)
            records.push_back(std::atoi(log.c_str() + index + model.size()));
    }
    return records;
}

} // namespace

TEST(AnimKeys, F3LoadsTheNextAnimationAndWrapsToTheFirst) {
    qvviewertest::PrivateXServer server;
    ASSERT_TRUE(server.ok());
    qvtest::FakeInput input;
    ASSERT_TRUE(input.ok());
    qvtest::ScopedTempCwd cwd;
    const fs::path data = cwd.path() / "data";
    fs::create_directories(data);
    QV3ArcWriter a;
    a.addItem({1, 2, 3, 4});
    a.addItem(qv3ActorItemBytes(qv3FigureModel(104)), 0x180000);   // 1: the model
    a.addItem(qv3FigureAnimItem(104, 12, 1.0f));                    // 2
    a.addItem(qv3FigureAnimItem(105, 6, 1.0f));                     // 3: another model's
    a.addItem(qv3FigureAnimItem(104, 8, 0.4f));                     // 4
    a.addItem({9, 9, 9, 9});   // 5: after the last animation the search finds nothing and wraps
    ASSERT_TRUE(a.writeSparse((data / "chra.arc").string()));
    // One frame-key poll every two seconds, so a press let go once it was seen steps once.
    qvtest::writeFile(cwd.path() / "default.cfg", qvviewertest::testConfig(data, "o_anim_frame_rate 0.5\no_anim_debug 1\n"));
    qvviewertest::ViewerProcess viewer(cwd.path(), "");
    auto records = [&] { return loadedRecords(qvtest::readFile(cwd.path() / "Error.txt")); };
    ASSERT_TRUE(viewer.waitForLog("Error.txt", "DEBUG: Loaded 12 sets for model 104 at index 2"));
    ASSERT_TRUE(qvviewertest::waitForFrames(input, viewer, 3));   // the window takes keys
    // Each press is held until the viewer has loaded one more animation.
    for (int press = 0; press < 3; ++press) {
        const size_t before = records().size();
        EXPECT_TRUE(qvviewertest::pressUntil(input, viewer, {XK_F3}, [&] { return records().size() > before; },
                                             "one more animation's load"));
    }
    // Each press steps once: from 2 to 4 and from 4 back to 2.
    EXPECT_EQ(records(), (std::vector<int>{2, 4, 2, 4}));

    input.tap(XK_Escape);
    EXPECT_TRUE(qvviewertest::endedWith(viewer.wait(), 0));
}
