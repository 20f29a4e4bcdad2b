#include "tests/export/AssimpPose.h"

#include <cmath>
#include <map>
#include <string>

namespace qvtest {

namespace {

aiMatrix4x4 keyTransform(const aiNodeAnim& channel, unsigned key, const aiMatrix4x4& rest, double seconds,
                         double ticksPerSecond, std::string& why) {
    aiVector3D scaling, position;
    aiQuaternion rotation;
    rest.Decompose(scaling, rotation, position);
    auto timeOk = [&](double ticks) {
        if (std::fabs(ticks / ticksPerSecond - seconds) > 1e-4)
            why += std::string(channel.mNodeName.C_Str()) + ": key " + std::to_string(key) + " at " +
                   std::to_string(ticks / ticksPerSecond) + " s; ";
    };
    if (key < channel.mNumPositionKeys) {
        position = channel.mPositionKeys[key].mValue;
        timeOk(channel.mPositionKeys[key].mTime);
    }
    if (key < channel.mNumRotationKeys) {
        rotation = channel.mRotationKeys[key].mValue;
        timeOk(channel.mRotationKeys[key].mTime);
    }
    if (key < channel.mNumScalingKeys) scaling = channel.mScalingKeys[key].mValue;
    return aiMatrix4x4(scaling, rotation, position);
}

void worlds(const aiNode& node, const aiMatrix4x4& parent, const std::map<std::string, aiMatrix4x4>& posed,
            std::map<std::string, aiMatrix4x4>& out) {
    auto own = posed.find(node.mName.C_Str());
    const aiMatrix4x4 world = parent * (own == posed.end() ? node.mTransformation : own->second);
    out[node.mName.C_Str()] = world;
    for (unsigned c = 0; c < node.mNumChildren; ++c) worlds(*node.mChildren[c], world, posed, out);
}

void findNodes(const aiNode& node, std::map<std::string, const aiNode*>& out) {
    out[node.mName.C_Str()] = &node;
    for (unsigned c = 0; c < node.mNumChildren; ++c) findNodes(*node.mChildren[c], out);
}

} // namespace

std::vector<std::vector<Vec3d>> assimpSkinnedCorners(const aiScene& scene, int animation, unsigned key, double frameRate,
                                                     std::string& why) {
    std::map<std::string, const aiNode*> nodes;
    findNodes(*scene.mRootNode, nodes);
    std::map<std::string, aiMatrix4x4> posed;
    if (animation >= 0 && static_cast<unsigned>(animation) < scene.mNumAnimations) {
        const aiAnimation& anim = *scene.mAnimations[animation];
        const double ticksPerSecond = anim.mTicksPerSecond > 0 ? anim.mTicksPerSecond : 1.0;
        for (unsigned ch = 0; ch < anim.mNumChannels; ++ch) {
            const aiNodeAnim& channel = *anim.mChannels[ch];
            auto node = nodes.find(channel.mNodeName.C_Str());
            if (node == nodes.end()) {
                why += std::string("a channel of no node: ") + channel.mNodeName.C_Str() + "; ";
                continue;
            }
            posed[channel.mNodeName.C_Str()] =
                keyTransform(channel, key, node->second->mTransformation, key / frameRate, ticksPerSecond, why);
        }
    }
    std::map<std::string, aiMatrix4x4> world;
    worlds(*scene.mRootNode, aiMatrix4x4(), posed, world);

    std::vector<std::vector<Vec3d>> out;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        std::vector<Vec3d> skinned(mesh.mNumVertices, Vec3d{0, 0, 0});
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            auto at = world.find(bone.mName.C_Str());
            if (at == world.end()) {
                why += std::string("a bone of no node: ") + bone.mName.C_Str() + "; ";
                continue;
            }
            const aiMatrix4x4 joint = at->second * bone.mOffsetMatrix;
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const aiVertexWeight& vw = bone.mWeights[w];
                if (vw.mVertexId >= mesh.mNumVertices) continue;
                const aiVector3D& p = mesh.mVertices[vw.mVertexId];
                const double x = p.x, y = p.y, z = p.z;
                Vec3d& s = skinned[vw.mVertexId];
                s[0] += vw.mWeight * (joint.a1 * x + joint.a2 * y + joint.a3 * z + joint.a4);
                s[1] += vw.mWeight * (joint.b1 * x + joint.b2 * y + joint.b3 * z + joint.b4);
                s[2] += vw.mWeight * (joint.c1 * x + joint.c2 * y + joint.c3 * z + joint.c4);
            }
        }
        std::vector<Vec3d> corners;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            for (unsigned k = 0; k < mesh.mFaces[f].mNumIndices; ++k) corners.push_back(skinned[mesh.mFaces[f].mIndices[k]]);
        out.push_back(std::move(corners));
    }
    return out;
}

} // namespace qvtest
