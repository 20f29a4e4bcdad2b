#pragma once
// An exported file read back through tinygltf, and the glTF skinning formula evaluated on it
// alone: joint world matrices from the node tree and an animation's keys at a time, times the
// inverse bind matrices, weighted.
#include <array>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace qvtest {

using Vec3d = std::array<double, 3>;

bool loadGlb(const std::string& path, tinygltf::Model& model, std::string& why);

// Every float of an accessor, component by component.
std::vector<double> accessorFloats(const tinygltf::Model& model, int accessor);
std::vector<uint32_t> accessorUints(const tinygltf::Model& model, int accessor);

// The positions of every triangle corner of every primitive of mesh 0, skinned by skin 0 with
// the nodes posed by animation `animation` at `time` (animation < 0: the nodes' own transforms),
// primitive by primitive in file order.
std::vector<std::vector<Vec3d>> skinnedCorners(const tinygltf::Model& model, int animation, double time);

} // namespace qvtest
