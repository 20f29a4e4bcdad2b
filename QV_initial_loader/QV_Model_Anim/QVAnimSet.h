#pragma once
// One decoded animation frame: per joint a rotation matrix (set 1) and a pose, and for some joints
// a second rotation matrix (set 2).
#include <cstdint>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Quaternion.h"
#include "Kestrun/Math/Vector3.h"
#include "Kestrun/RecordReader/RecordReader.h"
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
