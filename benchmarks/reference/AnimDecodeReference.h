#pragma once
// Animation frames decoded by a plain loop: the packed records walked straight in a byte buffer,
// each rotation decoded with the engine's own operations (so the matrices and poses are the
// holder's, bit for bit), the frames' matrices and poses appended to flat arrays (a new set of
// them a decode, as the holder's frames are new each load). Outside test mode, as the benchmarks
// run.
#include <cstdint>
#include <cstring>
#include <vector>

#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"

struct PlainFrames {
    std::vector<uint32_t> flags;
    std::vector<Matrix4> set1, set2;
    std::vector<JointPose> poses;
    std::vector<size_t> firstSet1;   // each frame's first set-1 matrix
};

namespace plainanim {

template <class T>
inline T load(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

inline Matrix4 rotation(const uint8_t* ang, uint32_t code, bool edition2, JointPose* pose) {
    Quaternion q = QV_AnimSet::decodePackedQuat(load<int16_t>(ang), load<int16_t>(ang + 2), load<int16_t>(ang + 4));
    quatNormalize(q);
    Matrix4 m;
    quatToMatrix(q, m);
    if (pose) quatInverse(q, pose->rot);
    if (!edition2 && (code & 0xC) != 4 && (code & 0xC) != 12) m.transpose();
    return m;
}

} // namespace plainanim

// Every whole frame of the buffer; the number of frames.
inline size_t decodeFramesPlain(const uint8_t* data, size_t size, const uint8_t* parents, int32_t joints, bool edition2,
                                PlainFrames& out) {
    using plainanim::load;
    size_t at = 0, frames = 0;
    while (at + 4 <= size) {
        const size_t frameStart = at;
        const size_t set1Start = out.set1.size();
        uint32_t flags = load<uint32_t>(data + at);
        at += 4;
        bool whole = true;
        for (int32_t base = 0; base < joints && whole; base += 8) {
            out.flags.push_back(flags);
            for (int p = 0; p < 8 && base + p < joints; ++p) {
                const uint32_t code = (flags >> (4 * p)) & 0xF;
                const bool root = parents[base + p] == kAnimRootParent;
                JointPose pose{quatIdentity, Vector3(0.0f, 0.0f, 0.0f)};
                if (root && code != 0) {
                    if (at + 18 > size) { whole = false; break; }
                    Matrix4 m = plainanim::rotation(data + at + 12, code, edition2, &pose);
                    pose.trans = Vector3(load<float>(data + at), load<float>(data + at + 4), load<float>(data + at + 8));
                    m.m[3] = pose.trans.x;
                    m.m[7] = pose.trans.y;
                    m.m[11] = pose.trans.z;
                    out.set1.push_back(m);
                    at += 18;
                } else if (code & 3) {
                    if (at + ((code & 2) ? 12 : 6) > size) { whole = false; break; }
                    if (code & 2) {
                        out.set2.push_back(plainanim::rotation(data + at, code, edition2, nullptr));
                        at += 6;
                    }
                    out.set1.push_back(plainanim::rotation(data + at, code, edition2, &pose));
                    at += 6;
                } else {
                    out.set1.push_back(Matrix4());
                }
                out.poses.push_back(pose);
            }
            if (!whole || flags < 0x10000 || base + 8 >= joints) break;
            if (at + 4 > size) { whole = false; break; }
            flags = load<uint32_t>(data + at);
            at += 4;
        }
        if (!whole) {
            at = frameStart;
            break;
        }
        out.firstSet1.push_back(set1Start);
        ++frames;
    }
    return frames;
}

// Whether the holder's frames hold the plain loop's matrices and poses, bit for bit.
inline bool sameFrames(const std::vector<QV_AnimSet>& frames, const PlainFrames& plain) {
    if (frames.size() != plain.firstSet1.size()) return false;
    size_t set2 = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const QV_AnimSet& s = frames[f];
        const size_t first = plain.firstSet1[f];
        for (size_t k = 0; k < s.m_pcSet1Mat.size(); ++k) {
            if (first + k >= plain.set1.size() ||
                std::memcmp(&s.m_pcSet1Mat[k], &plain.set1[first + k], sizeof(Matrix4)) != 0 ||
                std::memcmp(&s.m_pcJointPose[k], &plain.poses[first + k], sizeof(JointPose)) != 0)
                return false;
        }
        for (const Matrix4& m : s.m_pcSet2Mat)
            if (set2 >= plain.set2.size() || std::memcmp(&m, &plain.set2[set2++], sizeof m) != 0) return false;
    }
    return true;
}
