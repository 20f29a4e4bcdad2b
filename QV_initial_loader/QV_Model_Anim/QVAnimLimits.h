#pragma once
// The bounds of the animation readers: the joints a frame may decode, and what one load keeps.
#include <cstdint>

// A frame decoding more joints than this is refused.
constexpr int32_t kAnimMaxJoints = 299;

// The frames one load keeps: ten minutes at 30 frames a second (the heap they may fill is
// bounded beside the frame they hold, QVAnimSet.h).
constexpr int64_t kAnimMaxFrames = int64_t{30} * 60 * 10;

// The lines of a search's failing records are written for its first records; one line counts the
// rest.
constexpr int64_t kAnimLoggedRecords = 64;
