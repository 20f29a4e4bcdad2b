#pragma once
// Edition-2 sample figures: a standing figure of nine joints, one box per joint, in front of a
// camera at the origin once the viewer's (1, -1, -1) scale has turned it upright; and animations
// for it in which the arms and legs swing.
#include <cstdint>
#include <vector>

#include "tools/writers/QV2ModelWriter.h"

// Joints of the figure, in file order; the parent comes first.
enum QV2FigureJoint : int16_t {
    kFigurePelvis, kFigureChest, kFigureHead, kFigureLeftArm, kFigureLeftHand, kFigureRightArm, kFigureRightHand,
    kFigureLeftLeg, kFigureRightLeg, kFigureJointCount
};

struct QV2FigureOptions {
    int32_t modelID = 1;
    float distance = 80.0f;               // from the camera, along its view
    std::vector<int32_t> texSetIDs;       // one texture per limb kind: body, arms and legs, head
    std::vector<uint8_t> texSection;
    float scale = 1.0f;
};

QV2ModelDesc qv2FigureModel(const QV2FigureOptions& options);

// One frame's pose: the root at its bind place, every limb turned by its angle in degrees
// about its joint's z axis (towards the camera), so the swing shows from the front.
struct QV2FigurePose {
    float distance = 80.0f;
    float angles[kFigureJointCount] = {};
};

// The ".anm" bytes of the frames.
std::vector<uint8_t> qv2FigureAnimation(const std::vector<QV2FigurePose>& frames);
// frames poses of a walk: arms and legs swinging by up to swingDegrees.
std::vector<QV2FigurePose> qv2FigureWalk(int frames, float swingDegrees, float distance = 80.0f);
