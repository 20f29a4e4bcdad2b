// Cost of the input a frame of the viewer reads: one message pump, then the key table polled with
// GetAsyncKeyState and the cursor read and put back. Prints microseconds per frame and per key
// poll; needs an X display.
#include <chrono>
#include <cstdio>

#include "platform/win32.h"

namespace {

constexpr int kKeyTable[] = {VK_F1,     VK_F2,      VK_F3,     VK_F4,      VK_F5,   VK_F6,
                             VK_F7,     VK_F8,      VK_F9,     VK_F10,     VK_F11,  VK_F12,
                             VK_LSHIFT, VK_RSHIFT,  VK_LCONTROL, VK_RCONTROL, VK_UP, VK_DOWN,
                             VK_LEFT,   VK_RIGHT,   VK_HOME,   VK_END,     VK_INSERT, VK_DELETE};
constexpr int kFrames = 2000;

double microsecondsSince(std::chrono::steady_clock::time_point start, int count) {
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / count;
}

} // namespace

int main() {
    POINT centre{};
    if (!GetCursorPos(&centre)) {
        std::fputs("platform_bench: no X display\n", stderr);
        return 1;
    }
    MSG message;
    int held = 0;
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);
        for (int key : kKeyTable) held += (GetAsyncKeyState(key) & 0x8000) != 0;
        POINT cursor;
        GetCursorPos(&cursor);
        SetCursorPos(centre.x, centre.y);
    }
    double perFrame = microsecondsSince(start, kFrames);

    start = std::chrono::steady_clock::now();
    constexpr int kPolls = 1000000;
    for (int i = 0; i < kPolls; ++i) held += (GetAsyncKeyState(kKeyTable[i % 24]) & 0x8000) != 0;
    double perPoll = microsecondsSince(start, kPolls);

    std::printf("frame input (pump, %zu keys, cursor): %.1f us per frame\n", std::size(kKeyTable), perFrame);
    std::printf("GetAsyncKeyState from the snapshot: %.3f us per call\n", perPoll);
    std::printf("(keys seen held: %d)\n", held);
    return 0;
}
