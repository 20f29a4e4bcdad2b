// The reader of one animation frame: its blocks of joint records decoded into matrices and poses.
#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"

#include <algorithm>

#include "Kestrun/Diagnostics/RecordDump.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimDumps.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLimits.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

// Cleared by the first frame the run decodes; the decode dumps show only until then.
bool firstFrameDecode = true;

constexpr const char* kFlagsError =
    "QV_AnimSet::LoadAnimSet( ) - ERROR: Could not read animation block flags at offset %ld  -  REASON: %s";
constexpr const char* kPosAngError =
    "QV_AnimSet::LoadAnimSet( ) - ERROR: Could not read animation position/angle struct for seq[%ld] = %d at "
    "offset %ld for flag[%d] = %d -  REASON: %s";
constexpr const char* kAngError =
    "QV_AnimSet::LoadAnimSet( ) - ERROR: Could not read animation angle struct for seq[%ld] = %d at offset %ld "
    "for flag[%d] = %d -  REASON: %s";
constexpr const char* kTooManyJoints = "LoadAnimSet - ERROR: Invalid Animation Format - CANNOT LOAD";

const Matrix4 kIdentity;

// Whether the frame being read writes its trace lines, the decode dumps among them.
bool frameTraced = true;

bool decodeDumps() { return o_anim_debug && firstFrameDecode && frameTraced; }

// The frame as it is read; the set changes only once it is whole.
struct FrameLists {
    std::vector<uint32_t> flags;
    std::vector<Matrix4> set1;
    std::vector<Matrix4> set2;
    std::vector<JointPose> poses;
    int64_t set1Count = 0;  // the count goes on past what is kept, which is refused anyway

    void addSet1(const Matrix4& m, const JointPose& pose) {
        ++set1Count;
        if (set1Count > kAnimMaxJoints + 1) return;
        set1.push_back(m);
        poses.push_back(pose);
        if (decodeDumps()) dumpMatrix("tempMat", m.m);
    }
    void addSet2(const Matrix4& m) {
        if (set2.size() > static_cast<size_t>(kAnimMaxJoints) * 2) return;
        set2.push_back(m);
        if (decodeDumps()) {
            logMessage(1, "---- Alt Mat --------");
            dumpMatrix("tempMat2", m.m);
        }
    }
};

int testBits(uint32_t code) { return static_cast<int>(code & 0xC); }

bool testSwapHolds(uint32_t code) {
    const int t = testBits(code);
    return o_test_mode && ((testSwap0 && t == 0) || (testSwap8 && t == 8));
}

bool transposes(uint32_t code, bool edition2) {
    const int t = testBits(code);
    if (!edition2) return t == 0 || t == 8;
    return o_test_mode && ((testTrnsps0 && t == 0) || (testTrnsps8 && t == 8));
}

// The packed rotation as its code and edition decode it, normalised.
Quaternion decodeRotation(const int16_t ang[3], uint32_t code, bool edition2) {
    Quaternion q;
    if (edition2 && testSwapHolds(code) && testUse1st8) {
        q = QV_AnimSet::decodePackedQuatNormFirst(ang[0], ang[1], ang[2]);
    } else if (edition2 && testSwapHolds(code)) {
        q = QV_AnimSet::decodePackedQuat(ang[1], ang[0], ang[2]);
    } else {
        q = QV_AnimSet::decodePackedQuat(ang[0], ang[1], ang[2]);
    }
    quatNormalize(q);
    if (decodeDumps()) {
        float x, y, z;
        q.toEuler(&x, &y, &z);
        logMessage(1, "AXIS ANGLES: x: %.3f\ty: %.3f\tz: %.3f", static_cast<double>(x), static_cast<double>(y),
                   static_cast<double>(z));
    }
    return q;
}

// The rotation's matrix, transposed as the code says, and the pose with the inverse rotation.
Matrix4 rotationMatrix(const Quaternion& q, uint32_t code, bool edition2, JointPose* pose) {
    Matrix4 m;
    quatToMatrix(q, m);
    if (pose) quatInverse(q, pose->rot);
    if (transposes(code, edition2)) m.transpose();
    return m;
}

} // namespace

void QV_AnimSet::clear() {
    m_lNumBlocks = 0;
    m_lNumSet1 = 0;
    m_lNumSet2 = 0;
    m_pulBlockFlags.clear();
    m_pcSet1Mat.clear();
    m_pcSet2Mat.clear();
    m_pcJointPose.clear();
}

Quaternion QV_AnimSet::decodePackedQuat(int16_t a, int16_t b, int16_t c) {
    Quaternion q{a / 32768.0f, b / 32768.0f, c / 32768.0f, 0.0f};
    q.computeW();
    quatNormalize(q);
    return q;
}

Quaternion QV_AnimSet::decodePackedQuatNormFirst(int16_t a, int16_t b, int16_t c) {
    // w is 0 until computeW replaces it.
    Quaternion q{a / 32768.0f, b / 32768.0f, c / 32768.0f, 0.0f};
    quatNormalize(q);
    q.computeW();
    return q;
}

Quaternion QV_AnimSet::decodePackedEuler(int16_t a, int16_t b, int16_t c) {
    Matrix4 product;
    for (int16_t angle : {a, b, c}) {
        Matrix4 r;
        axisAngleToMatrix(angle / 32768.0f * 57.29577951308232f, vec3AxisX, r);
        product = mat4Multiply(product, r);
    }
    Quaternion q;
    mat4ToQuat(q, product);
    quatNormalize(q);
    return q;
}

const Matrix4* QV_AnimSet::getMatrix(int32_t k) const {
    if (m_pcSet1Mat.empty()) return &kIdentity;
    if (k < 0) k = 0;
    if (k >= static_cast<int32_t>(m_pcSet1Mat.size())) k = static_cast<int32_t>(m_pcSet1Mat.size()) - 1;
    return &m_pcSet1Mat[static_cast<size_t>(k)];
}

Matrix4* QV_AnimSet::copyMatrix(Matrix4* dst, int32_t k) const {
    if (dst) *dst = *getMatrix(k);
    return dst;
}

int32_t QV_AnimSet::LoadAnimSet(RecordReader& file, const uint8_t* parents, int32_t numJoints, bool edition2,
                                bool traced, bool logged) {
    const int64_t frameStart = file.tell();
    frameTraced = traced;
    const bool debugTrace = o_debug && traced;
    const bool blockTrace = (o_debug || o_anim_debug) && traced;
    const bool recordDumps = o_anim_debug && traced;
    if (debugTrace) {
        logMessage(1, "QV_AnimSet::LoadAnimSet( off: %ld ) ---------------[ S T A R T ]------------",
                   static_cast<long>(frameStart));
    }
    uint32_t flags = 0;
    if (!file.read(flags)) {
        if (logged) logMessage(1, kFlagsError, static_cast<long>(frameStart), file.lastErrorText());
        return 0;
    }
    if (numJoints <= 0 || parents == nullptr) {
        file.seek(frameStart);
        clear();
        return 0;
    }

    FrameLists lists;
    // Sized for the first block, then at the second for every joint a frame can cover: a frame
    // that ends after one block (most do) allocates what it keeps, a longer one grows once.
    const size_t coveredJoints = static_cast<size_t>(std::min<int64_t>(numJoints, kAnimMaxJoints + 1));
    auto reserveFor = [&lists](size_t joints) {
        lists.set1.reserve(joints);
        lists.poses.reserve(joints);
        lists.flags.reserve((joints + 7) / 8);
    };
    reserveFor(std::min<size_t>(coveredJoints, 8));
    int64_t flagsAt = frameStart;
    bool lastBlock = false;
    for (int64_t base = 0; base < numJoints && !lastBlock; base += 8) {
        if (blockTrace) {
            logMessage(1,
                       "QV_AnimSet::LoadAnimSet( ) - Reading animation block at offset %ld\tFlags[ %d %d %d %d ]",
                       static_cast<long>(flagsAt), static_cast<int>(flags & 0xFF), static_cast<int>((flags >> 8) & 0xFF),
                       static_cast<int>((flags >> 16) & 0xFF), static_cast<int>(flags >> 24));
            uint32_t t[8];
            for (int p = 0; p < 8; ++p) t[p] = (flags >> (4 * p)) & 0xC;
            logMessage(3, "QV_AnimSet # %.3d - FLAGS: [ %08x ]\tSeq: [ %.2d %.2d %.2d %.2d %.2d %.2d %.2d %.2d ]",
                       static_cast<int>(lists.flags.size()), flags, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
        }
        if (flags < 0x10000) lastBlock = true;
        if (base == 8) reserveFor(coveredJoints);
        lists.flags.push_back(flags);

        for (int p = 0; p < 8; ++p) {
            const int64_t j = base + p;
            const uint32_t code = (flags >> (4 * p)) & 0xF;
            const int64_t jointStart = file.tell();
            const int parent = j < numJoints ? parents[j] : 0;
            const bool covered = j < numJoints;
            if (covered && parent == kAnimRootParent && code != 0) {
                qv_anim_pos_ang record;
                if (!file.read(record)) {
                    if (logged)
                        logMessage(1, kPosAngError, static_cast<long>(j), parent, static_cast<long>(jointStart), p,
                                   static_cast<int>(code), file.lastErrorText());
                    return 0;
                }
                if (recordDumps) dumpAnimPosAng(record, 101);
                JointPose pose;
                Matrix4 m = rotationMatrix(decodeRotation(record.ang, code, edition2), code, edition2, &pose);
                pose.trans = Vector3(record.pos[0], record.pos[1], record.pos[2]);
                m.m[3] = record.pos[0];
                m.m[7] = record.pos[1];
                m.m[11] = record.pos[2];
                lists.addSet1(m, pose);
            } else if (covered && (code & 3) != 0) {
                qv_anim_ang record;
                if (code & 2) {
                    if (!file.read(record)) {
                        if (logged)
                            logMessage(1, kAngError, static_cast<long>(j), parent, static_cast<long>(jointStart), p,
                                       static_cast<int>(code), file.lastErrorText());
                        return 0;
                    }
                    if (recordDumps) dumpAnimAng(record, 102);
                    lists.addSet2(rotationMatrix(decodeRotation(record.ang, code, edition2), code, edition2, nullptr));
                }
                if (!file.read(record)) {
                    if (logged)
                        logMessage(1, kAngError, static_cast<long>(j), parent, static_cast<long>(jointStart), p,
                                   static_cast<int>(code), file.lastErrorText());
                    return 0;
                }
                if (recordDumps) dumpAnimAng(record, 103);
                JointPose pose;
                const Matrix4 m = rotationMatrix(decodeRotation(record.ang, code, edition2), code, edition2, &pose);
                pose.trans = Vector3(0.0f, 0.0f, 0.0f);
                lists.addSet1(m, pose);
            } else {
                if (debugTrace) {
                    logMessage(1,
                               "QV_AnimSet::LoadAnimSet( ) - NOTE: No data at offset %ld for flag[%d] = %d\t(We are at "
                               "seq #%ld of %ld",
                               static_cast<long>(jointStart), p, static_cast<int>(code), static_cast<long>(j),
                               static_cast<long>(numJoints));
                }
                if (covered) lists.addSet1(kIdentity, JointPose{quatIdentity, Vector3(0.0f, 0.0f, 0.0f)});
            }
        }

        flagsAt = file.tell();
        if (!file.read(flags)) {
            // A frame that is whole may end the data: the word after it only starts the next frame.
            const bool frameWhole = lastBlock || base + 8 >= numJoints;
            if (!frameWhole) {
                if (logged) logMessage(1, kFlagsError, static_cast<long>(flagsAt), file.lastErrorText());
                return 0;
            }
        }
    }
    file.seek(flagsAt);

    clear();
    if (lists.set1Count > kAnimMaxJoints) {
        if (logged) logMessage(1, "%s", kTooManyJoints);
        return 0;
    }
    m_lNumBlocks = static_cast<int32_t>(lists.flags.size());
    m_lNumSet1 = static_cast<int32_t>(lists.set1.size());
    m_lNumSet2 = static_cast<int32_t>(lists.set2.size());
    // The set keeps exactly what the frame holds.
    lists.flags.shrink_to_fit();
    lists.set1.shrink_to_fit();
    lists.set2.shrink_to_fit();
    lists.poses.shrink_to_fit();
    m_pulBlockFlags = std::move(lists.flags);
    m_pcSet1Mat = std::move(lists.set1);
    m_pcSet2Mat = std::move(lists.set2);
    m_pcJointPose = std::move(lists.poses);
    firstFrameDecode = false;
    if (debugTrace) {
        logMessage(3, "Loaded %ld set 1 matricies, and %ld set 2 matricies\n", static_cast<long>(m_lNumSet1),
                   static_cast<long>(m_lNumSet2));
    }
    return m_lNumSet1;
}
