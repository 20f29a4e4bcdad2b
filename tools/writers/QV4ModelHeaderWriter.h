#pragma once
// Writer of the model header shared by edition-2 and edition-4 model files and of the skeleton
// blocks it points to. The header is written where the buffer ends, which becomes the base every
// offset counts from, so the same call serves an edition-4 model section and an edition-2 file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/writers/ByteWriter.h"

// Row-major 4x4 (translation in elements 3, 7, 11); written transposed, as the files store it.
using QV4Matrix = std::array<float, 16>;
QV4Matrix qv4Identity();
QV4Matrix qv4Translation(float x, float y, float z);
// Rotation about the axis (x, y, z: normalised here) by degrees, then a translation.
QV4Matrix qv4RotationTranslation(float degrees, float ax, float ay, float az, float tx, float ty, float tz);
QV4Matrix qv4Multiply(const QV4Matrix& a, const QV4Matrix& b);

struct QV4Skeleton {
    int32_t modelMarker = static_cast<int32_t>(0xffff0003u);
    int32_t modelNum = 0;
    std::vector<QV4Matrix> joints;        // joint matrices
    std::vector<uint8_t> parents;         // one per joint, 255 for a root
    std::vector<QV4Matrix> bones;         // bone matrices
    std::vector<uint8_t> boneJoints;      // one per bone: the joint it belongs to (byte 1)
    std::vector<uint8_t> boneTags;        // byte 0 of each pair; 0 when shorter than the bones
    std::vector<int32_t> texSetIDs;
    std::vector<int32_t> texIDMapping;    // two longs per entry
    std::vector<std::array<int16_t, 3>> quatData;
    std::vector<std::vector<uint8_t>> assemblies;  // entries of each, a multiple of 8 bytes
    std::array<float, 32> extents{};      // 8 x 4 floats
    bool hasAffine = false;
    std::array<int16_t, 4> qa1{};
    QV4Matrix q2 = qv4Identity();         // written as it is used, not transposed
    // Header fields the model file fills; patch them later through the field offsets below.
    int32_t numVertSects = 0;
    int32_t offsetVertSects = 0;
    int32_t numAltVertSects = 0;
    int32_t offsetAltVertSects = 0;
};

// Byte offsets of the header's fields from its base.
namespace qv4_header_field {
constexpr size_t offsetMatSet1 = 8, numMatSet1 = 12, offsetSeqDat1 = 16, numMatSet2 = 20, offsetSeqDat2 = 24,
                 offsetMatSet2 = 28, numVertSects = 32, offsetVertSects = 36, numAltVertSects = 40,
                 offsetAltVertSects = 44, numTexSetIDs = 48, offsetTexSetIDs = 52, numTexIDMapping = 56,
                 offsetTexIDMapping = 60, numQuatData = 68, offsetQuatData = 72, numQ5_mh = 76, offsetQ5_mh = 80,
                 offsetExtents = 96, offset_q7_mh = 112;
}

struct QV4HeaderLayout {
    size_t base = 0;   // where the header starts
    size_t end = 0;    // where the skeleton blocks end (the buffer's size after the call)
    size_t q7Long = 0; // absolute position of the long naming the affine block
    size_t assemblyRecords = 0; // absolute position of the first assembly record
};

// The 128-byte header at the buffer's end, then every block after it (offsets from the header).
QV4HeaderLayout writeQV4ModelHeader(ByteWriter& out, const QV4Skeleton& skeleton);

// A small skeleton for tests: `joints` joints in a chain, each moved and turned from the last,
// one bone per joint.
QV4Skeleton qv4ChainSkeleton(int joints);
