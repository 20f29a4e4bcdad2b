#pragma once
// The key throttle: while it runs, the command keys are not polled, so a held key acts about
// o_throttle_keys times a second whatever the frame rate.
#include <cstdint>

// The throttle length for a frame rate and a number of command-key polls per second; a quotient
// that is not finite or below 1 gives 1 (every frame polls).
int32_t throttleFramesFor(float frameRate, float pollsPerSecond);

void SetKeyThrottleFrames(int32_t frames);
void StartKeyThrottle();
void TickKeyThrottle();
