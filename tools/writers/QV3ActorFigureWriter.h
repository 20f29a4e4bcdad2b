#pragma once
// A jointed figure for the sample data, the tests and the benchmark: thirteen joints (pelvis,
// spine, chest, neck, head, two arms and two legs of two joints each), a sword hanging on the
// right forearm as a set-2 matrix, a cape drawn as an alternative (alpha-tested) primitive and
// textures of 32, 16 and 24 bits. The figure stands about 90 units in front of the origin with
// +y pointing down, as the viewer's edition-3 model view shows it.
#include <cstdint>
#include <vector>

#include "tools/writers/QV3ActorWriter.h"
#include "tools/writers/QVAnimWriter.h"

struct QV3FigureShape {
    float scale = 1.0f;      // every length
    float armLength = 1.0f;  // arms relative to the rest
    float depth = 90.0f;     // z of the figure
};

QV3ActorModel qv3FigureModel(int32_t modelID, const QV3FigureShape& shape = {});
std::vector<uint8_t> qv3FigureParents();
// Frame codes per joint: every record kind (root position and rotation, one rotation, a set-2
// rotation with its joint's, none) and both matrix layouts.
std::vector<uint32_t> qv3FigureCodes();
// An animation of the figure: limbs swing, the pelvis bobs.
std::vector<uint8_t> qv3FigureAnimItem(int32_t modelID, int numFrames, float amplitude);

// A model of `joints` joints in a chain and `vertices` weighted vertices in one primitive
// (for the benchmark): about vertices / 24 boxes spread over the joints.
QV3ActorModel qv3DenseModel(int32_t modelID, int joints, int vertices);
