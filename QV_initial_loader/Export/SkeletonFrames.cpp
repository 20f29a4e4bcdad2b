#include "QV_initial_loader/Export/SkeletonFrames.h"

#include <cmath>

Mat4d toMat4d(const Matrix4& m) {
    Mat4d out{};
    for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = static_cast<double>(m.m[i]);
    return out;
}

Mat4d unitDecodedMatrix(const Matrix4& decoded, const JointPose& pose) {
    Mat4d out = toMat4d(decoded);
    const double x = -static_cast<double>(pose.rot.x), y = -static_cast<double>(pose.rot.y);
    const double z = -static_cast<double>(pose.rot.z), w = static_cast<double>(pose.rot.w);
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (!std::isfinite(n) || n < 1e-12) return out;
    Trs unit;
    unit.rotation = {x / n, y / n, z / n, w / n};
    const Mat4d r = composeTrs(unit);
    double straight = 0, transposed = 0;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) {
            const double a = out[static_cast<size_t>(row * 4 + c)];
            straight += (a - r[static_cast<size_t>(row * 4 + c)]) * (a - r[static_cast<size_t>(row * 4 + c)]);
            transposed += (a - r[static_cast<size_t>(c * 4 + row)]) * (a - r[static_cast<size_t>(c * 4 + row)]);
        }
    const bool useTransposed = transposed < straight;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            out[static_cast<size_t>(row * 4 + c)] = useTransposed ? r[static_cast<size_t>(c * 4 + row)] : r[static_cast<size_t>(row * 4 + c)];
    return out;
}

int32_t treeParent(int64_t parent, int32_t joint) { return parent >= 0 && parent < joint ? static_cast<int32_t>(parent) : -1; }

namespace {

Mat4d localOf(const SkeletonLayout& layout, const std::vector<Mat4d>& worlds, size_t k) {
    const int32_t p = layout.parents[k];
    if (p < 0) return worlds[k];
    Mat4d inverse;
    mat4dInvertAffine(worlds[static_cast<size_t>(p)], inverse);
    return mat4dMultiply(inverse, worlds[k]);
}

} // namespace

SkeletonLayout addJointNodes(ExportCharacter& character, const std::vector<int32_t>& parents,
                             const std::vector<Mat4d>& restWorlds, const char* prefix) {
    SkeletonLayout layout;
    layout.firstNode = static_cast<int32_t>(character.nodes.size());
    layout.parents = parents;
    for (size_t k = 0; k < parents.size(); ++k) {
        const int32_t p = parents[k];
        character.addNode(std::string(prefix) + " " + std::to_string(k), p < 0 ? 0 : layout.firstNode + p,
                          localOf(layout, restWorlds, k));
    }
    return layout;
}

ExportAnimation jointAnimation(const SkeletonLayout& layout, const std::string& name, int32_t frames) {
    ExportAnimation a;
    a.name = name;
    a.frames = frames;
    for (size_t k = 0; k < layout.parents.size(); ++k) a.nodes.push_back(layout.firstNode + static_cast<int32_t>(k));
    a.keys.reserve(a.nodes.size() * static_cast<size_t>(frames > 0 ? frames : 0) * ExportAnimation::kKeyFloats);
    return a;
}

void appendFrameLocals(const SkeletonLayout& layout, const std::vector<Mat4d>& worlds, ExportAnimation& animation) {
    for (size_t k = 0; k < layout.parents.size(); ++k) animation.appendKey(decomposeTrs(localOf(layout, worlds, k)));
}

HangingNodes addHangingNodes(ExportCharacter& character, const SkeletonLayout& layout, const std::vector<Matrix4>& matrices,
                             const std::function<int32_t(size_t)>& jointOf, const char* prefix) {
    HangingNodes out;
    for (size_t h = 0; h < matrices.size(); ++h) {
        const int32_t j = jointOf(h);
        const Mat4d m = toMat4d(matrices[h]);
        const int32_t node = character.addNode(std::string(prefix) + " " + std::to_string(h), j < 0 ? 0 : layout.firstNode + j, m);
        Mat4d inverse;
        mat4dInvertAffine(composeTrs(character.nodes[static_cast<size_t>(node)].rest), inverse);
        out.nodes.push_back(node);
        out.inverseBind.push_back(mat4dMultiply(inverse, m));
    }
    return out;
}

int32_t IdentityJoint::operator()(ExportCharacter& character) {
    if (node_ < 0) node_ = character.addNode("identity", 0, mat4dIdentity());
    return character.skinJointOf(node_, mat4dIdentity());
}
