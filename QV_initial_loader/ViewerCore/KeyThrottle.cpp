#include "QV_initial_loader/ViewerCore/KeyThrottle.h"

#include <algorithm>
#include <cmath>

#include "QV_initial_loader/ViewerCore/FrameCounter.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

double keyThrottleLength(int64_t frameTicks, int64_t ticksPerSecond, float pollsPerSecond) {
    if (!(pollsPerSecond > 0.0f) || ticksPerSecond <= 0) return 0.0;
    // In doubles: a tiny rate gives a period far beyond any run, an infinite one a period of 0.
    const double period = static_cast<double>(ticksPerSecond) / static_cast<double>(pollsPerSecond);
    if (frameTicks <= 0) return period;
    const double frame = static_cast<double>(frameTicks);
    // The frames are counted over a frame one tick shorter: the frame rate they come from is
    // measured up to a counter read taken after the frame's own, so a clock that gives a frame a
    // tick more than a whole rate's period still counts rate / pollsPerSecond frames, not one
    // fewer.
    const double measured = frameTicks > 1 ? frame - 1.0 : frame;
    const double frames = std::max(1.0, std::floor(period / measured));
    return std::min((frames - 0.5) * frame, period);
}

void StartKeyThrottle() {
    keyThrottleActive = 1;
    keyThrottleCounting = 0;
    keyThrottleStart = readFrameCounter();
    keyThrottleStartFrameTicks = std::max<int64_t>(keyThrottleFrameTicks, 0);
    keyThrottleRunLength = keyThrottleLength(keyThrottleFrameTicks, perfFrequency, o_throttle_keys);
}

void TickKeyThrottle(int64_t frameCounter, int64_t frameTicks) {
    keyThrottleFrameTicks = frameTicks;
    if (!keyThrottleActive) return;
    if (!keyThrottleCounting) {
        // The first frame after the start: the frame the throttle started in counts as one frame
        // of the length it was measured at, wherever in it the throttle started and however long
        // the load before the start made it.
        keyThrottleStart = frameCounter - keyThrottleStartFrameTicks;
        keyThrottleCounting = 1;
    }
    if (static_cast<double>(frameCounter - keyThrottleStart) >= keyThrottleRunLength) keyThrottleActive = 0;
}
