#pragma once
// Edition-2 maps as the nodes, meshes, materials and textures of one export: each map under a
// node of its own, its switchable groups as named nodes, every primitive a node whose mesh holds
// what the viewer's draw of it draws, with the texture and alpha mode the draw binds.
#include <cstdint>
#include <map>
#include <string>

#include "QV_initial_loader/Export/ExportCharacter.h"

class QV2_MapLoader;
class qv2_tex_data;
class qv2_tex_index;

// What the walk met that the file's glTF leaves out.
struct QV2LevelFacts {
    int64_t maps = 0;
    int64_t primitives = 0;            // of the maps, static and variable
    int64_t drawsLeftOut = 0;          // draws outside their indices or vertices
    int64_t trianglesLeftOut = 0;      // triangles with a coordinate that is not finite
};

// The node name of a switchable group: the group and the keys that show it.
std::string qv2GroupNodeName(int32_t group);

class QV2LevelBuilder {
public:
    // textures: the index the viewer would search for the maps' texture keys.
    QV2LevelBuilder(qv2_tex_index& textures, ExportCharacter& out) : textures_(textures), out_(out) {}

    // One loaded map under parent, named name; the draw's state carries on from the map before,
    // as one frame draws the levels in turn.
    void addMap(QV2_MapLoader& map, const std::string& name, int32_t parent);

    const QV2LevelFacts& facts() const { return facts_; }

private:
    friend struct QV2DrawRecorder;
    int32_t material(int32_t texture, ExportAlpha alpha);
    // The texture of a key, decoded once; -1 when the index holds no record for it or its
    // pixels do not decode (drawn untextured, as the viewer's unbound texture draws).
    int32_t texture(long key, bool& hasAlpha);

    qv2_tex_index& textures_;
    ExportCharacter& out_;
    QV2LevelFacts facts_;
    std::map<long, const qv2_tex_data*> recordOfKey_;
    std::map<long, std::pair<int32_t, bool>> textureOfKey_;
    std::map<std::pair<int32_t, ExportAlpha>, int32_t> materialOf_;
    // The blend function the draws left set: it outlives each map, as GL state does.
    uint32_t blendSource_ = 1, blendDestination_ = 0;
};
