// The first frame on a screen larger than the window (1366 x 768 beside a 1024 x 768 window at its
// top-left corner): the pointer starts at the screen's centre, 171 pixels right of the centre mouse
// look keeps it at, and the first view must still face where the start placed it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QV_initial_loader/Viewer/Startup.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"
#include "tests/viewer/ViewerSuite.h"

namespace {

POINT pointer() {
    POINT at{};
    GetCursorPos(&at);
    return at;
}

class FirstView : public qvviewertest::ViewerSuite {
protected:
    static void SetUpTestSuite() {
        startViewer("d_fullscreen 0\n", "1366x768");
        if (::testing::Test::HasFatalFailure()) return;
        const std::string write = std::string(QV_SAMPLE_DATA_PROGRAM) + " " + viewer_->dataDir().string();
        ASSERT_EQ(std::system(write.c_str()), 0);
    }
};

// The start of the sample tree, as the program makes it: edition-2 level view of base/room.map,
// the camera's eye at the glass pane by the room's open side, looking in.
TEST_F(FirstView, TheFirstFrameFacesTheRoomWhereverThePointerStarted) {
    buildStartupLists();
    const StartLoad start = chooseStartMode();
    ASSERT_NE(start.load, nullptr);
    ASSERT_NE(std::string(start.path).find("/qv2/base/"), std::string::npos) << start.path;
    start.load(start.path);
    ASSERT_EQ(mouseLookStarted, 0);

    // Where a new X server leaves the pointer: the centre of its screen.
    input_->movePointer(683, 384);
    ASSERT_EQ(pointer().x, 683);
    qvviewertest::InProcessViewer::runFrames(1);
    EXPECT_EQ(mouseYaw, 0);
    EXPECT_EQ(mousePitch, 0);
    EXPECT_EQ(pointer().x, 512);
    EXPECT_EQ(pointer().y, 384);

    // The room fills the view: a view turned 171 degrees looks out of its open side at the clear
    // colour alone.
    const int window = 1024 * 768;
    const int clear = input_->countPixels(0, 0, 1024, 768, 51, 102, 51, 6);
    EXPECT_LT(clear, window / 2) << clear << " of " << window << " pixels show the clear colour";

    // From then on the pointer turns the view as far as it moves from the window's centre.
    input_->movePointer(522, 379);
    qvviewertest::InProcessViewer::runFrames(1);
    EXPECT_EQ(mouseYaw, -10);
    EXPECT_EQ(mousePitch, -5);
}

// Wherever the pointer is before the first frame, that frame turns nothing.
TEST_F(FirstView, TheFirstFrameTurnsNothingFromAnyPointerPosition) {
    struct Case {
        int x, y;
    };
    const Case cases[] = {{683, 384}, {1365, 767}, {0, 0}, {1200, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.x << ", " << c.y);
        mouseLookStarted = 0;
        mouseYaw = 30;
        mousePitch = -20;
        input_->movePointer(c.x, c.y);
        qvviewertest::InProcessViewer::runFrames(1);
        EXPECT_EQ(mouseYaw, 30);
        EXPECT_EQ(mousePitch, -20);
        EXPECT_EQ(pointer().x, 512);
        EXPECT_EQ(pointer().y, 384);
    }
    mouseYaw = mousePitch = 0;
}

} // namespace
