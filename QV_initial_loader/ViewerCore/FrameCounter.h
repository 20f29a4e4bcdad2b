#pragma once
// The performance counter as the frame loop and the key throttle read it. A test that paces frames
// gives its own source, so the time every frame sees is the test's.
#include <cstdint>

using FrameCounterSource = int64_t (*)();
extern FrameCounterSource frameCounterSource;   // null: the performance counter

int64_t readFrameCounter();
