#pragma once
// Animation frames decoded by a plain loop: the packed records walked straight in a byte buffer,
// each rotation decoded with the engine's own operations (so the matrices and poses are the
// holder's, bit for bit), each frame decoded into reused scratch arrays and then kept in arrays
// of exactly its size, as the holder keeps it (the same allocations: four a frame and the list
// of frames, new each decode). Outside test mode, as the benchmarks run.
#include <cstdint>
#include <cstring>
#include <vector>

#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"

struct PlainFrame {
    std::vector<uint32_t> flags;
    std::vector<Matrix4> set1, set2;
    std::vector<JointPose> poses;
};
using PlainFrames = std::vector<PlainFrame>;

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

// Every whole frame of the buffer, appended to out; the number of frames.
inline size_t decodeFramesPlain(const uint8_t* data, size_t size, const uint8_t* parents, int32_t joints, bool edition2,
                                PlainFrames& out) {
    using plainanim::load;
    PlainFrame scratch;
    size_t at = 0, frames = 0;
    while (at + 4 <= size) {
        const size_t frameStart = at;
        scratch.flags.clear();
        scratch.set1.clear();
        scratch.set2.clear();
        scratch.poses.clear();
        uint32_t flags = load<uint32_t>(data + at);
        at += 4;
        bool whole = true;
        for (int32_t base = 0; base < joints && whole; base += 8) {
            scratch.flags.push_back(flags);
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
                    scratch.set1.push_back(m);
                    at += 18;
                } else if (code & 3) {
                    if (at + ((code & 2) ? 12 : 6) > size) { whole = false; break; }
                    if (code & 2) {
                        scratch.set2.push_back(plainanim::rotation(data + at, code, edition2, nullptr));
                        at += 6;
                    }
                    scratch.set1.push_back(plainanim::rotation(data + at, code, edition2, &pose));
                    at += 6;
                } else {
                    scratch.set1.push_back(Matrix4());
                }
                scratch.poses.push_back(pose);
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
        out.push_back({scratch.flags, scratch.set1, scratch.set2, scratch.poses});   // copies of exactly its size
        ++frames;
    }
    return frames;
}

// Whether the holder's frames hold the plain loop's matrices and poses, bit for bit.
inline bool sameFrames(const std::vector<QV_AnimSet>& frames, const PlainFrames& plain) {
    if (frames.size() != plain.size()) return false;
    const auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        const QV_AnimSet& s = frames[f];
        const PlainFrame& p = plain[f];
        if (!same(s.m_pulBlockFlags, p.flags) || !same(s.m_pcSet1Mat, p.set1) || !same(s.m_pcSet2Mat, p.set2) ||
            !same(s.m_pcJointPose, p.poses))
            return false;
    }
    return true;
}
