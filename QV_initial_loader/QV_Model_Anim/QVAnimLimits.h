#pragma once
// The bounds of the animation readers: the joints a frame may decode, and what one load keeps.
#include <cstdint>

#include "Kestrun/Math/Matrix4.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"

// A frame decoding more joints than this is refused.
constexpr int32_t kAnimMaxJoints = 299;

// What one decoded frame holds on the heap, as the bounds below count it: its entry in the frame
// list, which may grow to twice what it holds, and its four arrays (each with the allocator's
// header and its rounding to 16 bytes).
constexpr int64_t animHeapBytes(int64_t bytes) { return bytes > 0 ? (bytes + 15) / 16 * 16 + 16 : 0; }
constexpr int64_t animFrameHeapBytes(int64_t blocks, int64_t set1, int64_t set2) {
    return 2 * static_cast<int64_t>(sizeof(QV_AnimSet)) + animHeapBytes(4 * blocks) +
           animHeapBytes(static_cast<int64_t>(sizeof(Matrix4)) * set1) +
           animHeapBytes(static_cast<int64_t>(sizeof(Matrix4)) * set2) +
           animHeapBytes(static_cast<int64_t>(sizeof(JointPose)) * set1);
}

// The frames one load keeps, and the heap they may fill, far above real animation: ten minutes
// at 30 frames a second of a 256-joint skeleton, however many of its joints are static (a static
// joint takes no byte of the record but decodes to a whole joint). A set-2 matrix is backed by six
// bytes of the record, so every byte read adds to the heap bound too. A record of zero words, each
// four bytes a frame of eight identities, stops at the frame count, some 18 MB of frames.
constexpr int64_t kAnimMaxFrames = int64_t{30} * 60 * 10;
constexpr int64_t kAnimBoundJoints = 256;
constexpr int64_t kAnimFramesMemoryCap = kAnimMaxFrames * animFrameHeapBytes(kAnimBoundJoints / 8, kAnimBoundJoints, 0);
constexpr int64_t kAnimFramesMemoryPerByteRead = 16;
constexpr int64_t animFramesMemoryAllowed(int64_t bytesRead) {
    return kAnimFramesMemoryCap + kAnimFramesMemoryPerByteRead * bytesRead;
}
// The lines of a search's failing records are written for its first records; one line counts the
// rest.
constexpr int64_t kAnimLoggedRecords = 64;
