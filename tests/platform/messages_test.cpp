#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "platform/win32.h"
#include "tests/platform/TestWindow.h"

using qvtest::TestWindow;

TEST(WindowMessages, CreateArrivesInsideCreateWindowAndNoPaintBeforeShow) {
    TestWindow::clear();
    TestWindow window;
    ASSERT_NE(window.hwnd(), nullptr);
    ASSERT_FALSE(TestWindow::log().empty());
    EXPECT_EQ(TestWindow::log().front().message, WM_CREATE);

    MSG message;
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) << "a hidden window is not painted";
    UpdateWindow(window.hwnd());
    EXPECT_TRUE(TestWindow::received(WM_PAINT).empty());

    window.show();
    UpdateWindow(window.hwnd());
    EXPECT_EQ(TestWindow::received(WM_PAINT).size(), 1u) << "UpdateWindow paints before it returns";
}

TEST(WindowMessages, ShownWindowIsPaintedOnEveryPeek) {
    TestWindow window;
    window.show();
    for (int i = 0; i < 3; ++i) {
        MSG message{};
        ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_PAINT);
        EXPECT_EQ(message.hwnd, window.hwnd());
    }
    ShowWindow(window.hwnd(), SW_HIDE);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST(WindowMessages, PostedMessagesThenQuitThenPaint) {
    TestWindow window;
    window.show();
    PostMessage(window.hwnd(), WM_USER + 1, 11, 0);
    PostQuitMessage(3);
    PostMessage(window.hwnd(), WM_USER + 2, 22, 0);
    PostQuitMessage(5);

    MSG message{};
    std::vector<UINT> order;
    WPARAM quitCode = 0;
    for (int i = 0; i < 4 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        order.push_back(message.message);
        if (message.message == WM_QUIT) quitCode = message.wParam;
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_PAINT}));
    EXPECT_EQ(quitCode, 5u) << "the latest exit code";
}

TEST(WindowMessages, PeekWithoutRemoveLeavesTheMessage) {
    TestWindow window;
    PostMessage(window.hwnd(), WM_USER, 1, 2);
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_EQ(message.lParam, 2);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST(WindowMessages, DispatchCallsTheProcedureWithTheMessage) {
    TestWindow window;
    TestWindow::clear();
    MSG message{};
    message.hwnd = window.hwnd();
    message.message = WM_USER + 7;
    message.wParam = 42;
    DispatchMessage(&message);
    ASSERT_EQ(TestWindow::log().size(), 1u);
    EXPECT_EQ(TestWindow::log()[0].message, WM_USER + 7);
    EXPECT_EQ(TestWindow::log()[0].wParam, 42u);
}

TEST(WindowMessages, WindowManagerCloseBecomesCloseAndDefaultCloseDestroys) {
    TestWindow window;
    window.show();
    TestWindow::clear();
    // What a window manager sends when the user closes the window.
    Display* manager = XOpenDisplay(nullptr);
    ASSERT_NE(manager, nullptr);
    Window xWindow = 0;
    {
        // The X window is the only child of the root with the test window's title.
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(manager, DefaultRootWindow(manager), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            if (XFetchName(manager, children[i], &name) && name) {
                XWindowAttributes attributes;
                XGetWindowAttributes(manager, children[i], &attributes);
                if (std::string(name) == "test" && attributes.map_state == IsViewable) xWindow = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    ASSERT_NE(xWindow, 0u);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = xWindow;
    close.xclient.message_type = XInternAtom(manager, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(manager, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(manager, xWindow, False, NoEventMask, &close);
    XSync(manager, False);
    XCloseDisplay(manager);

    TestWindow::pumpUntilPaint();
    EXPECT_EQ(TestWindow::received(WM_CLOSE).size(), 1u);
    // The recording procedure handles WM_CLOSE itself; the default handling destroys.
    EXPECT_TRUE(IsWindow(window.hwnd()));
    DefWindowProc(window.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window.hwnd()));
    EXPECT_EQ(TestWindow::received(WM_DESTROY).size(), 1u);
}

TEST(WindowClasses, RegisterUnregisterAndCreateWithUnknownClass) {
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "QV_CLASS_TEST";
    EXPECT_NE(RegisterClassEx(&windowClass), 0);
    EXPECT_EQ(RegisterClassEx(&windowClass), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_TRUE(UnregisterClass("QV_CLASS_TEST", nullptr));
    EXPECT_FALSE(UnregisterClass("QV_CLASS_TEST", nullptr));
    EXPECT_EQ(CreateWindowEx(0, "QV_CLASS_TEST", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr),
              nullptr);
}

TEST(WindowClasses, ClassWithAWindowCannotBeUnregistered) {
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "QV_BUSY_CLASS";
    ASSERT_NE(RegisterClassEx(&windowClass), 0);
    HWND window = CreateWindowEx(0, "QV_BUSY_CLASS", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(UnregisterClass("QV_BUSY_CLASS", nullptr));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClass("QV_BUSY_CLASS", nullptr));
}

TEST(WindowMessages, AdjustWindowRectKeepsTheDrawableSize) {
    RECT rect{0, 0, 1024, 768};
    ASSERT_TRUE(AdjustWindowRect(&rect, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, FALSE));
    EXPECT_EQ(rect.right - rect.left, 1024);
    EXPECT_EQ(rect.bottom - rect.top, 768);
}
