#include "tools/writers/QV2ModelFigureWriter.h"

#include <cmath>

#include "tools/writers/QVAnimWriter.h"


namespace {

// The figure is laid out upright, x right, y up, z away from the camera; the file holds it with
// y and z negated, which the viewer's (1, -1, -1) scale undoes.
struct Vec {
    float x, y, z;
};
Vec toFile(Vec v) { return {v.x, -v.y, -v.z}; }

struct Limb {
    int16_t parent;
    Vec offset;      // from the parent joint
    Vec low, high;   // the box around the joint
    int texture;     // 0 body, 1 arms and legs, 2 head
};

const Limb kLimbs[kFigureJointCount] = {
    {-1, {0, 0, 0}, {-4, -2, -2}, {4, 2, 2}, 0},
    {kFigurePelvis, {0, 10, 0}, {-5, -8, -2.5f}, {5, 8, 2.5f}, 0},
    {kFigureChest, {0, 10, 0}, {-3, 0, -3}, {3, 7, 3}, 2},
    {kFigureChest, {-7, 8, 0}, {-1.5f, -10, -1.5f}, {1.5f, 0, 1.5f}, 1},
    {kFigureLeftArm, {0, -10, 0}, {-1.2f, -9, -1.2f}, {1.2f, 0, 1.2f}, 1},
    {kFigureChest, {7, 8, 0}, {-1.5f, -10, -1.5f}, {1.5f, 0, 1.5f}, 1},
    {kFigureRightArm, {0, -10, 0}, {-1.2f, -9, -1.2f}, {1.2f, 0, 1.2f}, 1},
    {kFigurePelvis, {-3, 0, 0}, {-1.8f, -20, -1.8f}, {1.8f, 0, 1.8f}, 1},
    {kFigurePelvis, {3, 0, 0}, {-1.8f, -20, -1.8f}, {1.8f, 0, 1.8f}, 1},
};

// One strip over the eight corners (bit 0: x high, bit 1: y high, bit 2: z high) that covers
// all six faces.
const int16_t kBoxStrip[14] = {0, 1, 2, 3, 7, 1, 5, 0, 4, 2, 6, 7, 4, 5};

Vec jointPlace(int joint, float scale) {
    Vec at{0, 0, 0};
    for (int j = joint; j >= 0; j = kLimbs[j].parent) {
        at.x += kLimbs[j].offset.x * scale;
        at.y += kLimbs[j].offset.y * scale;
        at.z += kLimbs[j].offset.z * scale;
    }
    return at;
}

} // namespace

QV2ModelDesc qv2FigureModel(const QV2FigureOptions& options) {
    QV2ModelDesc desc;
    desc.modelID = options.modelID;
    QV4Skeleton& skeleton = desc.skeleton;
    const Vec root = toFile({0, 0, options.distance});
    for (int j = 0; j < kFigureJointCount; ++j) {
        const Vec at = toFile(jointPlace(j, options.scale));
        skeleton.joints.push_back(qv4Translation(root.x + at.x, root.y + at.y, root.z + at.z));
        skeleton.parents.push_back(kLimbs[j].parent < 0 ? 255 : static_cast<uint8_t>(kLimbs[j].parent));
    }
    skeleton.texSetIDs = options.texSetIDs;
    for (size_t t = 0; t < options.texSetIDs.size(); ++t) {
        skeleton.texIDMapping.push_back(static_cast<int32_t>(t));
        skeleton.texIDMapping.push_back(0);
    }
    const int textures = static_cast<int>(options.texSetIDs.size());
    for (int j = 0; j < kFigureJointCount; ++j) {
        const Limb& limb = kLimbs[j];
        const int16_t first = static_cast<int16_t>(desc.largeVerts.size());
        for (int corner = 0; corner < 8; ++corner) {
            QV2LargeVertexDesc v;
            const Vec local = toFile({(corner & 1 ? limb.high.x : limb.low.x) * options.scale,
                                      (corner & 2 ? limb.high.y : limb.low.y) * options.scale,
                                      (corner & 4 ? limb.high.z : limb.low.z) * options.scale});
            v.position[0] = local.x;
            v.position[1] = local.y;
            v.position[2] = local.z;
            v.u = corner & 1 ? 1.0f : 0.0f;
            v.v = corner & 2 ? 1.0f : 0.0f;
            desc.largeVerts.push_back(v);
        }
        QV2LargePrimDesc prim;
        prim.seqData1 = {static_cast<int16_t>(j)};
        prim.texID = textures > 0 ? limb.texture % textures : 0;
        prim.startIndex = static_cast<int32_t>(desc.largeIndices.size());
        prim.numIndex = 14;
        for (int16_t corner : kBoxStrip) desc.largeIndices.push_back(static_cast<int16_t>(first + corner));
        desc.largePrims.push_back(prim);
    }
    desc.texSection = options.texSection;
    return desc;
}

std::vector<QV2FigurePose> qv2FigureWalk(int frames, float swingDegrees, float distance) {
    std::vector<QV2FigurePose> poses(static_cast<size_t>(frames > 0 ? frames : 0));
    for (int f = 0; f < frames; ++f) {
        const float phase = std::sin(2.0f * 3.14159265f * static_cast<float>(f) / static_cast<float>(frames));
        QV2FigurePose& pose = poses[static_cast<size_t>(f)];
        pose.distance = distance;
        pose.angles[kFigureLeftArm] = swingDegrees * phase;
        pose.angles[kFigureRightArm] = -swingDegrees * phase;
        pose.angles[kFigureLeftHand] = 0.5f * swingDegrees * (phase > 0 ? phase : 0);
        pose.angles[kFigureRightHand] = 0.5f * swingDegrees * (phase < 0 ? -phase : 0);
        pose.angles[kFigureLeftLeg] = -swingDegrees * phase;
        pose.angles[kFigureRightLeg] = swingDegrees * phase;
        pose.angles[kFigureHead] = 0.2f * swingDegrees * phase;
    }
    return poses;
}

std::vector<uint8_t> qv2FigureAnimation(const std::vector<QV2FigurePose>& frames) {
    std::vector<uint8_t> parents;
    for (const Limb& limb : kLimbs) parents.push_back(limb.parent < 0 ? 0xFF : static_cast<uint8_t>(limb.parent));
    std::vector<QVAnimFrame> anim;
    for (const QV2FigurePose& pose : frames) {
        QVAnimFrame frame;
        frame.joints.resize(kFigureJointCount);
        const Vec root = toFile({0, 0, pose.distance});
        frame.joints[kFigurePelvis].pos[0] = root.x;
        frame.joints[kFigurePelvis].pos[1] = root.y;
        frame.joints[kFigurePelvis].pos[2] = root.z;
        for (int j = 0; j < kFigureJointCount; ++j)
            qvPackAxisAngle(0.0f, 0.0f, 1.0f, pose.angles[j] * 3.14159265f / 180.0f, frame.joints[static_cast<size_t>(j)].ang);
        anim.push_back(frame);
    }
    return qvAnimFramesBytes(anim, parents);
}
