// Without an X server the layer refuses windows and contexts cleanly and keeps its queue,
// message boxes and files working. Run with DISPLAY empty.
#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

LRESULT CALLBACK ignoreAll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

TEST(NoDisplay, WindowsAndContextsAreRefused) {
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ignoreAll;
    windowClass.lpszClassName = "GL_TEST";
    ASSERT_NE(RegisterClassEx(&windowClass), 0);
    EXPECT_EQ(CreateWindowEx(0, "GL_TEST", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(wglCreateContext(nullptr), nullptr);
    EXPECT_FALSE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr);
    EXPECT_TRUE(UnregisterClass("GL_TEST", nullptr));
}

TEST(NoDisplay, InputAndDisplaySettingsReportNothing) {
    EXPECT_EQ(GetAsyncKeyState(VK_F7), 0);
    POINT point{};
    EXPECT_FALSE(GetCursorPos(&point));
    EXPECT_FALSE(SetCursorPos(1, 1));
    DEVMODE mode{};
    EXPECT_FALSE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_FALSE(EnumDisplaySettings(nullptr, 0, &mode));
    EXPECT_EQ(ChangeDisplaySettings(&mode, CDS_TEST), DISP_CHANGE_FAILED);
    EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
}

TEST(NoDisplay, QueueStillCarriesQuit) {
    PostQuitMessage(4);
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 4u);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}
