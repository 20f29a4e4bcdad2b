#pragma once
// The exit code of a posted quit message, taken off the queue.
#include "platform/win32.h"

inline constexpr int kNoQuit = -1;

inline int takeQuitCode() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
    return kNoQuit;
}
