#pragma once
// The window procedure: each WM_PAINT is one whole frame.
#include <cstdint>

#include "platform/Win32Types.h"

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Frames per second since the last stamp, which is then taken again.
float GetFrameRate(const int64_t* frameCounter);
