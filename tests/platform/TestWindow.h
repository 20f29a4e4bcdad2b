#pragma once
// A window of the platform layer whose procedure records every message it receives, with a GL
// context on request.
#include <string>
#include <vector>

#include "platform/win32.h"

namespace qvtest {

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
};

// A double-buffered RGBA window format request with 32 colour bits, as the viewer makes it.
PIXELFORMATDESCRIPTOR windowFormatRequest(BYTE depthBits, BYTE stencilBits);

class TestWindow {
public:
    // A popup of the given size at the top-left corner, hidden until show().
    TestWindow(int width = 160, int height = 120, DWORD style = WS_POPUP);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd() const { return window_; }
    HDC dc() const { return dc_; }
    // Pixel format and current context, as the viewer sets them up.
    bool makeGlCurrent(BYTE depthBits = 24, BYTE stencilBits = 8);
    void show();

    // Every message the procedure saw, in order; clear() forgets them.
    static std::vector<RecordedMessage>& log();
    static void clear() { log().clear(); }
    // Messages of one kind the procedure saw, in order.
    static std::vector<WPARAM> received(UINT message);

    // Pumps with PeekMessage/TranslateMessage/DispatchMessage until a WM_PAINT was taken (or a
    // WM_QUIT, which is returned in *quit); returns the messages taken before it.
    static std::vector<MSG> pumpUntilPaint(MSG* quit = nullptr);

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
};

} // namespace qvtest
