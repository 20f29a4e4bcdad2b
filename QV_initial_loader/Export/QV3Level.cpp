#include "QV_initial_loader/Export/QV3Level.h"

#include <cmath>
#include <tuple>

#include "QV_initial_loader/Export/StripTriangles.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"

namespace {

// The alpha reference of the scenes' alpha-tested strips.
constexpr float kQV3AlphaCutoff = 0.01f;

} // namespace

std::string qv3TransformNodeName(int32_t transformNumber, bool found) {
    const std::string name = "transform " + std::to_string(transformNumber);
    if (!found) return name + " (not in the scene: drawn under the base matrix)";
    bool shown[2][2];   // [F7 on][F8 on], by the viewer's own filter
    for (int f7 = 0; f7 < 2; ++f7)
        for (int f8 = 0; f8 < 2; ++f8) shown[f7][f8] = sceneTransformDrawn(transformNumber, f8 != 0, f7 != 0);
    std::string states;
    for (int f7 = 1; f7 >= 0; --f7)
        for (int f8 = 1; f8 >= 0; --f8)
            if (shown[f7][f8])
                states += std::string(states.empty() ? "" : " or ") + "F7 " + (f7 ? "on" : "off") + " and F8 " +
                          (f8 ? "on" : "off");
    return states.empty() ? name + " never shown" : name + " shown with " + states;
}

Trs trsOfGlMatrix(const float* m) {
    Mat4d rows{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rows[static_cast<size_t>(r * 4 + c)] = m[c * 4 + r];
    return decomposeTrs(rows);
}

uint32_t QV3LevelBuilder::keep(const uint8_t* rgba, int32_t width, int32_t height) {
    if (!rgba || width <= 0 || height <= 0) return 0;
    std::vector<uint8_t> bytes(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    auto key = std::make_tuple(width, height, std::move(bytes));
    auto known = textureOfPixels_.find(key);
    if (known != textureOfPixels_.end()) return known->second;
    ExportTexture t;
    t.name = "texture " + std::to_string(out_.textures.size());
    t.width = width;
    t.height = height;
    t.rgba = std::get<2>(key);
    out_.textures.push_back(std::move(t));
    const uint32_t name = static_cast<uint32_t>(out_.textures.size());
    textureOfPixels_.emplace(std::move(key), name);
    return name;
}

int32_t QV3LevelBuilder::material(int32_t texture, ExportAlpha alpha) {
    return levelMaterial(out_, materialOf_, texture, alpha, kQV3AlphaCutoff);
}

void QV3LevelBuilder::addScene(const SceneMap& scene, const std::string& name, int32_t parent) {
    ++scenes_;
    const int32_t sceneNode = out_.addNode(name, parent, mat4dIdentity());
    out_.nodes[static_cast<size_t>(sceneNode)].rest = trsOfGlMatrix(scene.mainHeader.defaultTransform.transMat);
    std::map<int32_t, int32_t> transformNodes;   // by transform index; -1 - number for a missing one
    const int32_t count = std::min<int32_t>(scene.numPrims, static_cast<int32_t>(scene.prims.size()));
    for (int32_t i = 0; i < count; ++i) {
        const scenePrimitive& p = scene.prims[static_cast<size_t>(i)];
        ++primitives_;
        int32_t node = sceneNode;
        if (p.transformNum != 0) {
            const bool found = p.transformIndex >= 0 && p.transformIndex < static_cast<int32_t>(scene.transforms.size());
            const int32_t key = found ? p.transformIndex : -1 - p.transformNum;
            auto known = transformNodes.find(key);
            if (known != transformNodes.end()) {
                node = known->second;
            } else {
                node = out_.addNode(qv3TransformNodeName(p.transformNum, found), sceneNode, mat4dIdentity());
                if (found)
                    out_.nodes[static_cast<size_t>(node)].rest =
                        trsOfGlMatrix(scene.transforms[static_cast<size_t>(p.transformIndex)].transMat);
                transformNodes[key] = node;
            }
        }
        // The strip's vertices in order, as the draw hands them to GL.
        const size_t n = p.drawnVertices();
        std::vector<uint32_t> order(n);
        for (size_t v = 0; v < n; ++v) order[v] = static_cast<uint32_t>(v);
        std::vector<uint32_t> list;
        appendStripTriangles(order.data(), n, list);
        ExportPrimitive out;
        std::vector<int64_t> local(n, -1);
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            bool finite = true;
            for (size_t k = 0; k < 3; ++k) {
                const qv3_scene_vertex& v = p.verts[list[t + k]];
                for (float f : {v.x, v.y, v.z, v.u, v.v}) finite = finite && std::isfinite(f);
            }
            if (!finite) {
                ++trianglesLeftOut_;
                continue;
            }
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t at = list[t + k];
                if (local[at] < 0) {
                    const qv3_scene_vertex& v = p.verts[at];
                    local[at] = static_cast<int64_t>(out.positions.size() / 3);
                    out.positions.insert(out.positions.end(), {v.x, v.y, v.z});
                    out.uvs.insert(out.uvs.end(), {v.u, v.v});
                }
                out.triangles.push_back(static_cast<uint32_t>(local[at]));
            }
        }
        if (out.triangles.empty()) continue;
        const int32_t texture =
            p.texID > 0 && p.texID <= out_.textures.size() ? static_cast<int32_t>(p.texID) - 1 : -1;
        ExportAlpha alpha = ExportAlpha::Opaque;
        if (p.alphaTest) alpha = ExportAlpha::Mask;
        else if (p.blend) alpha = ExportAlpha::Blend;
        out.material = material(texture, texture < 0 ? ExportAlpha::Opaque : alpha);
        out.node = node;
        out_.primitives.push_back(std::move(out));
    }
}
