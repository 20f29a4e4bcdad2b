#include "QV_initial_loader/ViewerCore/KeyThrottle.h"


#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"

bool keyThrottleRunOut(int64_t ticks, int64_t ticksPerSecond, float pollsPerSecond) {
    if (!(pollsPerSecond > 0.0f) || ticksPerSecond <= 0) return true;
    // In doubles: a tiny rate gives a period far beyond any run, an infinite one a period of 0.
    return static_cast<double>(ticks) / static_cast<double>(ticksPerSecond) >= 1.0 / static_cast<double>(pollsPerSecond);
}

void StartKeyThrottle() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    keyThrottleActive = 1;
    keyThrottleStart = now.QuadPart;
}

void TickKeyThrottle(int64_t frameCounter) {
    if (keyThrottleActive && keyThrottleRunOut(frameCounter - keyThrottleStart, perfFrequency, o_throttle_keys)) {
        keyThrottleActive = 0;
    }
}
