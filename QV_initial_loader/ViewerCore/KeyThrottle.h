#pragma once
// The key throttle: while it runs, the command keys are not polled, so a held key acts
// o_throttle_keys times a second whatever the frame rate. It is a time on the performance counter,
// counted from the moment it starts: the throttled keys start it after the loads they ask for, so
// a slow load or a frame of uneven length neither shortens nor lengthens it.
#include <cstdint>

// Whether a throttle that has run for `ticks` of a counter with `ticksPerSecond` has lasted its
// 1 / pollsPerSecond seconds. Zero, negative or not-a-number polls per second give no throttle at
// all (every frame polls), as does a counter without a frequency.
bool keyThrottleRunOut(int64_t ticks, int64_t ticksPerSecond, float pollsPerSecond);

// Runs from now.
void StartKeyThrottle();
// Goes idle once the throttle has lasted its time at the frame's counter value.
void TickKeyThrottle(int64_t frameCounter);
