#pragma once
// Animation frames of editions 2 and 3: blocks of eight joints, each a flag word with a 4-bit code
// per joint and the joint records the codes select. Edition-2 ".anm" files are frames back to
// back; an edition-3 animation is an archive item of the model id and frames.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/ByteWriter.h"

struct QVAnimJoint {
    // Bit 0 or 1: one rotation; bit 1: a set-2 rotation before it; any non-zero code on a root: a
    // position and a rotation. Bits 2 and 3 select the matrix layout.
    uint32_t code = 1;
    float pos[3] = {0, 0, 0};
    int16_t ang[3] = {0, 0, 0};   // packed rotation
    int16_t ang2[3] = {0, 0, 0};  // the set-2 rotation of a code with bit 1
};

struct QVAnimFrame {
    std::vector<QVAnimJoint> joints;
};

// The packed form of the rotation (x, y, z, w): its x, y, z times 32768 for the decoder, which
// completes a w of the other sign; the rotation is negated first when its w is positive.
void qvPackRotation(float x, float y, float z, float w, int16_t out[3]);
// A rotation of `radians` about the axis (ax, ay, az), packed.
void qvPackAxisAngle(float ax, float ay, float az, float radians, int16_t out[3]);

// One frame for a skeleton with these parent bytes (0xFF: root). A block that does not end the
// frame gets a non-zero upper flag half: where its codes leave it zero, joint 7's code becomes 8.
void writeQVAnimFrame(ByteWriter& out, const QVAnimFrame& frame, const std::vector<uint8_t>& parents);
std::vector<uint8_t> qvAnimFramesBytes(const std::vector<QVAnimFrame>& frames, const std::vector<uint8_t>& parents);
// An edition-3 animation item: the model id, then the frames.
std::vector<uint8_t> qv3AnimItemBytes(int32_t modelID, const std::vector<QVAnimFrame>& frames,
                                      const std::vector<uint8_t>& parents);
// An edition-2 ".anm" file.
bool writeQVAnmFile(const std::string& path, const std::vector<QVAnimFrame>& frames,
                    const std::vector<uint8_t>& parents);

// Frames in which every joint swings about an axis between z and x, phase shifted along the skeleton, and the
// roots bob: numFrames frames for the skeleton, each joint's code taken from codes (repeated).
std::vector<QVAnimFrame> qvSwingFrames(const std::vector<uint8_t>& parents, int numFrames, float amplitude,
                                       const std::vector<uint32_t>& codes);
