#pragma once
// The joints of a character as glTF nodes whose world matrices are the viewer's joint matrices:
// each edition computes those for the rest pose and for every frame, in doubles and with its
// decoded rotations made exactly unit; the locals the nodes and keys need follow from them here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Kestrun/Math/Matrix4.h"
#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"

Mat4d toMat4d(const Matrix4& m);

// A decoded animation matrix with its rotation made exactly unit: the frame's rotation comes from
// the quaternion its pose keeps (the inverse of the one the matrix was made from), transposed as
// the matrix was; the translation stays.
Mat4d unitDecodedMatrix(const Matrix4& decoded, const JointPose& pose);

// The tree parent a glTF node can have: a joint numbered before the joint, or none (-1). The
// viewer composes a joint whose parent comes later with the identity in its parent's place, which
// is what a root gives.
int32_t treeParent(int64_t parent, int32_t joint);

struct SkeletonLayout {
    int32_t firstNode = 0;          // the node of joint 0; joint k is node firstNode + k
    std::vector<int32_t> parents;   // tree parent joint of each joint, -1 under the axes root
};

// One node per joint under node 0, its rest local found from the rest pose's world matrices.
SkeletonLayout addJointNodes(ExportCharacter& character, const std::vector<int32_t>& parents,
                             const std::vector<Mat4d>& restWorlds, const char* prefix);

// Starts an animation of every joint node.
ExportAnimation jointAnimation(const SkeletonLayout& layout, const std::string& name, int32_t frames);

// One frame's keys from the joints' world matrices.
void appendFrameLocals(const SkeletonLayout& layout, const std::vector<Mat4d>& worlds, ExportAnimation& animation);

// Matrices that hang on a joint as they are (the bones, the set-2 matrices): one node each under
// its joint's node (jointOf: -1 for none, under the axes root), and the inverse bind matrix that
// keeps what a node's transform cannot hold of the matrix.
struct HangingNodes {
    std::vector<int32_t> nodes;
    std::vector<Mat4d> inverseBind;
};
HangingNodes addHangingNodes(ExportCharacter& character, const SkeletonLayout& layout, const std::vector<Matrix4>& matrices,
                             const std::function<int32_t(size_t)>& jointOf, const char* prefix);

// The node standing for the identity matrix, under the axes root, made on first use; its skin joint.
class IdentityJoint {
public:
    int32_t operator()(ExportCharacter& character);

private:
    int32_t node_ = -1;
};
