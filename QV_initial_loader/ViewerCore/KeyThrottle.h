#pragma once
// The key throttle: while it runs, the command keys are not polled. It lasts as many frames as fit
// in 1 / o_throttle_keys seconds at the rate of the frame that starts it (at least one), so a
// steady rate polls the keys every max(1, floor(rate / o_throttle_keys)) frames. It is kept as a
// time on the performance counter, counted from the start of the frame after the one it started
// in, less one frame of the length measured at the start: so the frame it started in counts as
// one frame wherever in it the start fell, a slow load in that frame does not count into it, and
// once it runs, frames of uneven length neither shorten nor lengthen it.
#include <cstdint>

// The length in ticks of a throttle started in a frame that followed one `frameTicks` long, on a
// counter with `ticksPerSecond`: the whole frames of that length less one tick that fit in 1 /
// pollsPerSecond seconds (at least one), less half a frame, and never more than those seconds.
// The tick less keeps a steady whole rate's count whether its clock truncates, rounds to the
// nearest tick or rounds up a frame's length. Counted from a
// frame's start, whole frames would end just as the last of them begins; half a frame less keeps
// that frame whatever the clock's jitter. Zero, negative or not-a-number polls per second, or a counter
// without a frequency, give 0 (every frame polls); a frame of no length gives the whole period.
double keyThrottleLength(int64_t frameTicks, int64_t ticksPerSecond, float pollsPerSecond);

// Runs for the length the current frame gives, counted from the next frame's start less one
// frame (TickKeyThrottle moves its start there).
void StartKeyThrottle();
// At the start of a frame: the length a throttle started in this frame gets, from the frame's
// length; then idle once the running throttle has lasted its own length.
void TickKeyThrottle(int64_t frameCounter, int64_t frameTicks);
