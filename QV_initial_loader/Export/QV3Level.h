#pragma once
// Edition-3 scenes as the nodes, meshes, materials and textures of one export: each scene a node
// with its base matrix, under it one node per scene transform its primitives are drawn under
// (named by the keys that show them), every drawn strip a primitive with its texture and alpha
// mode.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QV_initial_loader/Export/ExportCharacter.h"

class SceneMap;

// The node name of the primitives drawn under transform number: the keys that show them.
std::string qv3TransformNodeName(int32_t transformNumber, bool found);

// A column-major GL matrix as node translation, rotation and scale.
Trs trsOfGlMatrix(const float* m);

class QV3LevelBuilder {
public:
    explicit QV3LevelBuilder(ExportCharacter& out) : out_(out) {}

    // The texture name a decode-only scene load keeps for pixels: the export's texture, once per
    // distinct image.
    uint32_t keep(const uint8_t* rgba, int32_t width, int32_t height);
    // One loaded scene under parent.
    void addScene(const SceneMap& scene, const std::string& name, int32_t parent);

    int64_t scenes() const { return scenes_; }
    int64_t primitives() const { return primitives_; }
    int64_t trianglesLeftOut() const { return trianglesLeftOut_; }

private:
    int32_t material(int32_t texture, ExportAlpha alpha);

    ExportCharacter& out_;
    std::map<std::tuple<int32_t, int32_t, std::vector<uint8_t>>, uint32_t> textureOfPixels_;
    std::map<std::pair<int32_t, ExportAlpha>, int32_t> materialOf_;
    int64_t scenes_ = 0, primitives_ = 0, trianglesLeftOut_ = 0;
};
