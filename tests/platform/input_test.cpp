// Keyboard, pointer and display settings: state the whole X server shares, so these tests run
// alone.
#include <gtest/gtest.h>

#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/detail/Handles.h"
#include "platform/detail/XConnection.h"
#include "tests/platform/TestWindow.h"
#include "tests/support/FakeInput.h"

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

TEST(FullScreen, PopupCoveringTheScreenTakesFocusWithoutDecorations) {
    DEVMODE screen{};
    ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &screen));
    TestWindow window(static_cast<int>(screen.dmPelsWidth), static_cast<int>(screen.dmPelsHeight));
    window.show();
    Display* display = qvplatform::xDisplay();
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, window.hwnd()->xWindow);

    auto property = [&](const char* name) {
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        std::vector<long> values;
        XGetWindowProperty(display, window.hwnd()->xWindow, XInternAtom(display, name, False), 0, 16, False,
                           AnyPropertyType, &type, &format, &count, &after, &data);
        for (unsigned long i = 0; i < count; ++i) values.push_back(reinterpret_cast<long*>(data)[i]);
        if (data) XFree(data);
        return values;
    };
    std::vector<long> motif = property("_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[2], 0) << "no decorations";
    EXPECT_EQ(property("_NET_WM_STATE"),
              std::vector<long>{static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False))});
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

namespace {

// Extra modes on the screen's output for the length of a test (the virtual screen has one).
class ExtraModes {
public:
    ExtraModes() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        resources_ = XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
    }
    ~ExtraModes() {
        for (RRMode mode : modes_) {
            XRRDeleteOutputMode(display_, resources_->outputs[0], mode);
            XRRDestroyMode(display_, mode);
        }
        if (resources_) XRRFreeScreenResources(resources_);
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return resources_ && resources_->noutput >= 1; }

    // A mode with the given size; its timings make a refresh rate of about 60.3 Hz.
    void add(unsigned width, unsigned height) {
        std::string name = "qv_test_" + std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo info{};
        info.width = width;
        info.height = height;
        info.hTotal = width + 256;
        info.vTotal = height + 28;
        info.dotClock = static_cast<unsigned long>(60.3 * info.hTotal * info.vTotal);
        info.name = name.data();
        info.nameLength = static_cast<unsigned>(name.size());
        RRMode mode = XRRCreateMode(display_, DefaultRootWindow(display_), &info);
        XRRAddOutputMode(display_, resources_->outputs[0], mode);
        XSync(display_, False);
        modes_.push_back(mode);
    }

private:
    Display* display_ = nullptr;
    XRRScreenResources* resources_ = nullptr;
    std::vector<RRMode> modes_;
};

DEVMODE modeOf(DWORD width, DWORD height, DWORD bits, DWORD refresh) {
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = bits;
    mode.dmDisplayFrequency = refresh;
    return mode;
}

DEVMODE current() {
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    EXPECT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    return mode;
}

} // namespace

TEST(DisplaySettings, CurrentModeAndModeList) {
    ExtraModes extra;
    ASSERT_TRUE(extra.ok());
    extra.add(800, 600);
    DEVMODE now = current();
    EXPECT_EQ(now.dmPelsWidth, 1024u);
    EXPECT_EQ(now.dmPelsHeight, 768u);
    EXPECT_EQ(now.dmBitsPerPel, 32u) << "a 24-bit-depth screen";

    std::vector<std::string> listed;
    DEVMODE mode{};
    for (DWORD i = 0; EnumDisplaySettings(nullptr, i, &mode); ++i)
        listed.push_back(std::to_string(mode.dmPelsWidth) + "x" + std::to_string(mode.dmPelsHeight) + "x" +
                         std::to_string(mode.dmBitsPerPel) + "@" + std::to_string(mode.dmDisplayFrequency));
    EXPECT_EQ(listed, (std::vector<std::string>{"1024x768x32@0", "800x600x32@60"}));
}

TEST(DisplaySettings, TestCallMatchesSizeDepthAndReportedRate) {
    ExtraModes extra;
    ASSERT_TRUE(extra.ok());
    extra.add(800, 600);
    struct Case {
        DWORD width, height, bits, refresh;
        LONG result;
    };
    const Case cases[] = {
        {800, 600, 32, 60, DISP_CHANGE_SUCCESSFUL},
        {800, 600, 32, 75, DISP_CHANGE_BADMODE},     // the server says 60 Hz
        {1024, 768, 32, 60, DISP_CHANGE_SUCCESSFUL}, // no rate reported: any rate matches
        {1024, 768, 32, 85, DISP_CHANGE_SUCCESSFUL},
        {1024, 768, 16, 60, DISP_CHANGE_BADMODE},
        {640, 480, 32, 60, DISP_CHANGE_BADMODE},
    };
    for (const Case& c : cases) {
        DEVMODE mode = modeOf(c.width, c.height, c.bits, c.refresh);
        EXPECT_EQ(ChangeDisplaySettings(&mode, CDS_TEST), c.result)
            << c.width << "x" << c.height << "x" << c.bits << "@" << c.refresh;
    }
    EXPECT_EQ(current().dmPelsWidth, 1024u) << "a test changes nothing";
}

TEST(DisplaySettings, FullScreenChangeAndRestore) {
    ExtraModes extra;
    ASSERT_TRUE(extra.ok());
    extra.add(800, 600);
    DEVMODE wanted = modeOf(800, 600, 32, 60);
    ASSERT_EQ(ChangeDisplaySettings(&wanted, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(current().dmPelsWidth, 800u);
    EXPECT_EQ(current().dmPelsHeight, 600u);
    DEVMODE started{};
    ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_REGISTRY_SETTINGS, &started));
    EXPECT_EQ(started.dmPelsWidth, 1024u);

    EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(current().dmPelsWidth, 1024u);
    EXPECT_EQ(current().dmPelsHeight, 768u);
}

TEST(DisplaySettings, ChangeLastsOnlyAsLongAsTheProcess) {
    ExtraModes extra;
    ASSERT_TRUE(extra.ok());
    extra.add(800, 600);
    for (const char* end : {"return", "exit"}) {
        SCOPED_TRACE(end);
        const int status = std::system((std::string(QV_MODE_EXIT_DEMO) + " 800 600 " + end).c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the switch to 800 x 600 took effect";
        EXPECT_EQ(current().dmPelsWidth, 1024u);
        EXPECT_EQ(current().dmPelsHeight, 768u);
    }
}
