#include "QV_initial_loader/ViewerCore/FrameCounter.h"

#include "platform/win32.h"

FrameCounterSource frameCounterSource = nullptr;

int64_t readFrameCounter() {
    if (frameCounterSource) return frameCounterSource();
    LARGE_INTEGER value{};
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}
