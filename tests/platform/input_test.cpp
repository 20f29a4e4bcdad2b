// Keyboard, pointer and display settings: state the whole X server shares, so these tests run
// alone.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "platform/win32.h"
#include "tests/platform/FakeInput.h"
#include "tests/platform/TestWindow.h"

using qvtest::FakeInput;
using qvtest::TestWindow;

namespace {

// A shown window with the keyboard focus and an empty message record.
struct FocusedWindow {
    TestWindow window{160, 120};
    FocusedWindow() {
        window.show();
        TestWindow::pumpUntilPaint();
        TestWindow::clear();
    }
};

} // namespace

TEST(KeyInput, PressedLetterArrivesAsItsCharacter) {
    FakeInput input;
    ASSERT_TRUE(input.ok());
    FocusedWindow focused;
    input.tap(XK_q);
    TestWindow::pumpUntilPaint();
    EXPECT_EQ(TestWindow::received(WM_KEYDOWN), std::vector<WPARAM>{'Q'});
    EXPECT_EQ(TestWindow::received(WM_CHAR), std::vector<WPARAM>{'q'});
}

TEST(KeyInput, CharactersFollowShiftAndSkipKeysWithoutOne) {
    FakeInput input;
    ASSERT_TRUE(input.ok());
    FocusedWindow focused;
    input.press(XK_Shift_L);
    input.tap(XK_q);
    input.release(XK_Shift_L);
    input.tap(XK_4);
    input.tap(XK_Escape);
    input.tap(XK_F7);
    TestWindow::pumpUntilPaint();
    EXPECT_EQ(TestWindow::received(WM_CHAR), (std::vector<WPARAM>{'Q', '4', 0x1B}));
}

TEST(KeyInput, HeldKeyReadsDownUntilReleased) {
    FakeInput input;
    ASSERT_TRUE(input.ok());
    FocusedWindow focused;
    struct Case {
        KeySym key;
        int virtualKey;
    };
    const Case cases[] = {
        {XK_F7, VK_F7},         {XK_F1, VK_F1},         {XK_F12, VK_F12},     {XK_Shift_R, VK_RSHIFT},
        {XK_Shift_L, VK_LSHIFT}, {XK_Control_L, VK_LCONTROL}, {XK_Control_R, VK_RCONTROL},
        {XK_Home, VK_HOME},     {XK_End, VK_END},       {XK_Insert, VK_INSERT}, {XK_Delete, VK_DELETE},
        {XK_Up, VK_UP},         {XK_Left, VK_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        input.press(c.key);
        TestWindow::pumpUntilPaint();
        EXPECT_EQ(GetAsyncKeyState(c.virtualKey) & 0x8000, 0x8000);
        input.release(c.key);
        TestWindow::pumpUntilPaint();
        EXPECT_EQ(GetAsyncKeyState(c.virtualKey), 0);
    }
}

TEST(KeyInput, LeftAndRightShiftAreTellApart) {
    FakeInput input;
    ASSERT_TRUE(input.ok());
    FocusedWindow focused;
    input.press(XK_Shift_R);
    TestWindow::pumpUntilPaint();
    EXPECT_NE(GetAsyncKeyState(VK_RSHIFT), 0);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
    input.release(XK_Shift_R);
    TestWindow::pumpUntilPaint();
}

TEST(KeyInput, KeyStateComesFromThePumpsSnapshot) {
    FakeInput input;
    ASSERT_TRUE(input.ok());
    FocusedWindow focused;
    TestWindow::pumpUntilPaint();
    input.press(XK_F8);
    EXPECT_EQ(GetAsyncKeyState(VK_F8), 0) << "read without a server round trip";
    TestWindow::pumpUntilPaint();
    EXPECT_NE(GetAsyncKeyState(VK_F8), 0);
    input.release(XK_F8);
    TestWindow::pumpUntilPaint();
}

TEST(KeyInput, AltF4BecomesClose) {
    FakeInput input;
    ASSERT_TRUE(input.ok());
    FocusedWindow focused;
    input.press(XK_Alt_L);
    input.tap(XK_F4);
    input.release(XK_Alt_L);
    TestWindow::pumpUntilPaint();
    EXPECT_EQ(TestWindow::received(WM_CLOSE).size(), 1u);
}

TEST(Pointer, SetCursorPosIsWhatGetCursorPosReads) {
    const POINT points[] = {{512, 384}, {0, 0}, {1023, 767}, {17, 600}};
    for (const POINT& p : points) {
        ASSERT_TRUE(SetCursorPos(p.x, p.y));
        POINT read{-1, -1};
        ASSERT_TRUE(GetCursorPos(&read));
        EXPECT_EQ(read.x, p.x);
        EXPECT_EQ(read.y, p.y);
    }
}

TEST(Pointer, ShowCursorCountsShowsAndHides) {
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}
