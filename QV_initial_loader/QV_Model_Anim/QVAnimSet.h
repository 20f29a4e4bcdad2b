#pragma once
// One decoded animation frame: per joint a rotation matrix (set 1) and a pose, and for some joints
// a second rotation matrix (set 2).
#include <cstdint>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Quaternion.h"
#include "Kestrun/Math/Vector3.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLimits.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimRecords.h"

struct JointPose {
    Quaternion rot;
    Vector3 trans;
};

class QV_AnimSet {
public:
    QV_AnimSet() = default;
    // Zeroes the counts and drops the arrays.
    void clear();

    // Reads one frame at the reader's position; parents holds numJoints parent bytes (0xFF: root).
    // m_lNumSet1 on success, with the reader at the next frame; 0 on failure (logged). Without
    // `traced` the frame writes no trace lines, without `logged` no failure lines either.
    int32_t LoadAnimSet(RecordReader& file, const uint8_t* parents, int32_t numJoints, bool edition2,
                        bool traced = true, bool logged = true);

    // Set-1 matrix k, k clamped to the matrices there are (the identity when there are none).
    const Matrix4* getMatrix(int32_t k) const;
    Matrix4* copyMatrix(Matrix4* dst, int32_t k) const;

    static Quaternion decodePackedQuat(int16_t a, int16_t b, int16_t c);
    static Quaternion decodePackedQuatNormFirst(int16_t a, int16_t b, int16_t c);
    static Quaternion decodePackedEuler(int16_t a, int16_t b, int16_t c);

    int32_t m_lNumBlocks = 0;
    std::vector<uint32_t> m_pulBlockFlags;
    int32_t m_lNumSet1 = 0;
    int32_t m_lNumSet2 = 0;
    std::vector<Matrix4> m_pcSet1Mat;
    std::vector<Matrix4> m_pcSet2Mat;
    std::vector<JointPose> m_pcJointPose;
};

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

// The heap the frames of one load may fill, far above real animation: kAnimMaxFrames frames of a
// 256-joint skeleton, however many of its joints are static (a static
// joint takes no byte of the record but decodes to a whole joint). A set-2 matrix is backed by six
// bytes of the record, so every byte read adds to the heap bound too. A record of zero words, each
// four bytes a frame of eight identities, stops at the frame count, some 18 MB of frames.
constexpr int64_t kAnimBoundJoints = 256;
constexpr int64_t kAnimFramesMemoryCap = kAnimMaxFrames * animFrameHeapBytes(kAnimBoundJoints / 8, kAnimBoundJoints, 0);
constexpr int64_t kAnimFramesMemoryPerByteRead = 16;
constexpr int64_t animFramesMemoryAllowed(int64_t bytesRead) {
    return kAnimFramesMemoryCap + kAnimFramesMemoryPerByteRead * bytesRead;
}
