#pragma once
// The skeleton blocks the shared model header points to, read into one object that both model
// classes embed behind their header. Every length is the count in the header it was read with.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "Kestrun/Math/Quaternion.h"
#include "Kestrun/Math/Vector4.h"
#include "QV_initial_loader/QV4_Loader/QV4ModelHeaderRecords.h"

class LoadAllowance;
class RecordReader;

// A joint with this parent is a root.
constexpr uint8_t kQV4RootJoint = 255;

class qv4_quat_assembly {
public:
    int32_t count = -1;            // -1: nothing loaded
    std::vector<uint8_t> entries;  // count x 8 bytes, kept as stored

    // With the reader at the assembly's 8-byte record: 8 + 8 x count, or 0. The entries are
    // taken from the allowance, or without one from an allowance of their own for the file's size.
    int32_t loadData(int32_t base, RecordReader& in, LoadAllowance* allowance = nullptr);
    void release();
};

class qv4_model_header_dynamic {
public:
    std::vector<Matrix4> matSet1;       // joint matrices, row-major after loading
    std::vector<Matrix4> matSet2;       // bone matrices, row-major after loading
    std::vector<uint8_t> hierarchy;     // parent of each joint, kQV4RootJoint for a root
    std::vector<uint8_t> buildData;     // two bytes per bone; byte 1 is the bone's joint
    std::vector<int32_t> texSetIDs;
    std::vector<int32_t> texIDMapping;  // two longs per entry
    std::vector<qv4_quat_data> quatData;
    std::vector<qv4_quat_assembly> quatAssemblies;
    Vector4 extents[8] = {};           // zero until read, so a dump never shows stale bytes
    int16_t qa1[4] = {0, 0, 0, 0};
    Matrix4 q2;                         // identity until an affine block is read

    qv4_model_header_dynamic();

    // Reads every block from base + its offset: 0 on failure (the blocks read so far stay until
    // the next load or release); else the size of the final read, 4 without an affine block and
    // 64 with one. What the blocks take in memory comes from the allowance, or without one from an
    // allowance of their own for the file's size.
    int32_t loadData(int32_t base, const qv4_model_header* header, RecordReader& in, LoadAllowance* allowance = nullptr);
    // Drops the array references; with vectors nothing is left to free apart from release.
    void clear();
    // Frees every block; extents, qa1 and q2 keep their values.
    void release();
    // Deep copy with the lengths header gives; nothing when header is missing or other is this.
    void assign(const qv4_model_header_dynamic& other, const qv4_model_header* header);

    // Every block as read, its counts from header (level 1; the quaternions at levels 2 and 3).
    void dump(const qv4_model_header& header) const;

    // The joint of bone b (byte 1 of its pair); the caller checks b against the bone count.
    uint8_t boneJoint(int32_t bone) const { return buildData[static_cast<size_t>(bone) * 2 + 1]; }
};

// One packed rotation record decoded; nothing in the viewer calls it.
Quaternion quatFromShorts(int16_t x, int16_t y, int16_t z);
