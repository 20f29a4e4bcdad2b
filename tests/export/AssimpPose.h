#pragma once
// An exported file as Debian's assimp reads it, posed by assimp's own view of it: node transforms
// from its node tree, replaced by an animation's keys at one key, bone offset matrices, per-bone
// weights, triangles as its faces give them.
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "tests/export/GltfPose.h"

namespace qvtest {

// Every triangle corner of every mesh, skinned by its bones with the nodes posed by animation
// `animation` at key `key` (animation < 0: the node tree as it is); a key whose time is not
// key / frameRate seconds is noted in why (empty when every key used was).
std::vector<std::vector<Vec3d>> assimpSkinnedCorners(const aiScene& scene, int animation, unsigned key, double frameRate,
                                                     std::string& why);

} // namespace qvtest
