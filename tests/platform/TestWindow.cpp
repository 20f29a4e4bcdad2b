#include "tests/platform/TestWindow.h"

namespace qvtest {

namespace {

constexpr const char* kClassName = "QV_TEST_WINDOW";

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TestWindow::log().push_back({message, wParam});
    if (message == WM_PAINT || message == WM_CREATE || message == WM_CHAR || message == WM_CLOSE)
        return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

void registerClassOnce() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    registered = RegisterClassEx(&windowClass) != 0;
}

} // namespace

TestWindow::TestWindow(int width, int height, DWORD style) {
    registerClassOnce();
    window_ = CreateWindowEx(0, kClassName, "test", style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                             width, height, nullptr, nullptr, nullptr, nullptr);
    if (window_) dc_ = GetDC(window_);
}

TestWindow::~TestWindow() {
    if (context_) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
    }
    if (IsWindow(window_)) DestroyWindow(window_);
    // Leave no quit message or queued input behind for the next test.
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_PAINT) {
    }
    clear();
}

PIXELFORMATDESCRIPTOR windowFormatRequest(BYTE depthBits, BYTE stencilBits) {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof(request);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = depthBits;
    request.cStencilBits = stencilBits;
    return request;
}

bool TestWindow::makeGlCurrent(BYTE depthBits, BYTE stencilBits) {
    if (!dc_) return false;
    PIXELFORMATDESCRIPTOR request = windowFormatRequest(depthBits, stencilBits);
    int format = ChoosePixelFormat(dc_, &request);
    if (!format || !SetPixelFormat(dc_, format, &request)) return false;
    context_ = wglCreateContext(dc_);
    return context_ && wglMakeCurrent(dc_, context_);
}

void TestWindow::show() {
    ShowWindow(window_, SW_SHOW);
}

std::vector<RecordedMessage>& TestWindow::log() {
    static std::vector<RecordedMessage> messages;
    return messages;
}

std::vector<WPARAM> TestWindow::received(UINT message) {
    std::vector<WPARAM> values;
    for (const RecordedMessage& m : log())
        if (m.message == message) values.push_back(m.wParam);
    return values;
}

std::vector<MSG> TestWindow::pumpUntilPaint(MSG* quit) {
    std::vector<MSG> taken;
    MSG message;
    for (int guard = 0; guard < 10000 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (message.message == WM_QUIT) {
            if (quit) *quit = message;
            break;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
        if (message.message == WM_PAINT) break;
        taken.push_back(message);
    }
    return taken;
}

} // namespace qvtest
