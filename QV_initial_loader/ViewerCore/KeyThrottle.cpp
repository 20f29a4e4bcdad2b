#include "QV_initial_loader/ViewerCore/KeyThrottle.h"

#include <cmath>
#include <limits>

#include "QV_initial_loader/ViewerCore/ViewerState.h"

int32_t throttleFramesFor(float frameRate, float pollsPerSecond) {
    double frames = static_cast<double>(frameRate) / static_cast<double>(pollsPerSecond);
    if (!std::isfinite(frames) || frames < 1.0) return 1;
    if (frames >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(frames);
}

void SetKeyThrottleFrames(int32_t frames) { keyThrottleFrames = frames < 1 ? 1 : frames; }

void StartKeyThrottle() {
    keyThrottleActive = 1;
    keyThrottleCounter = keyThrottleFrames;
}

void TickKeyThrottle() {
    if (keyThrottleActive) --keyThrottleCounter;
    if (keyThrottleCounter < 1) keyThrottleActive = 0;
}
