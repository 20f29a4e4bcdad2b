#pragma once
// High-resolution frame timing over the monotonic clock (nanosecond ticks).
#include "platform/Win32Types.h"

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
