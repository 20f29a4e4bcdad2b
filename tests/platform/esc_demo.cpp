// A program on the platform layer as the viewer uses it: full-screen popup, pixel format and GL
// context, frames driven by WM_PAINT, ESC ends it. It presses ESC itself (a real X key event)
// after a few frames; the process exit code must then be 0. Without the key it gives up with 2.
#include <GL/gl.h>
#include <X11/keysym.h>

#include <cstdio>

#include "platform/win32.h"
#include "tests/platform/TestWindow.h"
#include "tests/support/FakeInput.h"

namespace {

constexpr int kFramesBeforeEsc = 5;
constexpr int kFramesAtMost = 2000;

HDC deviceContext = nullptr;
int frames = 0;
qvtest::FakeInput* keyboard = nullptr;

LRESULT CALLBACK demoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        ++frames;
        glClearColor(0.0f, 0.0f, frames % 2 ? 1.0f : 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(deviceContext);
        if (frames == kFramesBeforeEsc) keyboard->tap(XK_Escape);
        if (frames == kFramesAtMost) PostQuitMessage(2);
        return 0;
    case WM_CHAR:
        if (wParam == 0x1B) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

int fail(const char* what) {
    std::fprintf(stderr, "esc demo: %s\n", what);
    return 1;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    qvtest::FakeInput input;
    if (!input.ok()) return fail("no XTest");
    keyboard = &input;

    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = demoProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "GL_TEST";
    windowClass.hIconSm = windowClass.hIcon;
    if (!RegisterClassEx(&windowClass)) return fail("class not registered");

    DEVMODE screen{};
    screen.dmSize = sizeof(screen);
    if (!EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &screen)) return fail("no display settings");
    if (ChangeDisplaySettings(&screen, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return fail("mode refused");

    RECT rect{0, 0, static_cast<LONG>(screen.dmPelsWidth), static_cast<LONG>(screen.dmPelsHeight)};
    DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    AdjustWindowRect(&rect, style, FALSE);
    HWND window = CreateWindowEx(0, "GL_TEST", "Quorvale 3 - Level Viewer", style, 0, 0, rect.right - rect.left,
                                 rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (!window) return fail("no window");
    deviceContext = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd = qvtest::windowFormatRequest(16, 0);
    if (!SetPixelFormat(deviceContext, ChoosePixelFormat(deviceContext, &pfd), &pfd)) return fail("no pixel format");
    HGLRC context = wglCreateContext(deviceContext);
    if (!context || !wglMakeCurrent(deviceContext, context)) return fail("no GL context");

    ShowWindow(window, showCommand);
    UpdateWindow(window);
    MSG message{};
    while (message.message != WM_QUIT) {
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, deviceContext);
    ChangeDisplaySettings(nullptr, 0);
    UnregisterClass("GL_TEST", instance);
    std::fprintf(stderr, "esc demo: %d frames\n", frames);
    return static_cast<int>(message.wParam);
}
