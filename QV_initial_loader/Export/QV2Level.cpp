#include "QV_initial_loader/Export/QV2Level.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "QV_initial_loader/Export/StripTriangles.h"
#include "QV_initial_loader/Export/TexturePixels.h"
#include "QV_initial_loader/QV2_Loader/QV2MapDraw.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"

namespace {

// The alpha reference the edition-2 textures draw with.
constexpr float kQV2AlphaCutoff = 0.08f;

std::string hex(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

} // namespace

std::string qv2GroupNodeName(int32_t group) {
    // The viewer's own filter, asked in each of the four switch states.
    const uint8_t staticWas = drawStaticPrims, varWas = drawVarPrims;
    bool shown[2][2];   // [F7 on][F8 on]
    for (int f7 = 0; f7 < 2; ++f7)
        for (int f8 = 0; f8 < 2; ++f8) {
            drawStaticPrims = static_cast<uint8_t>(f7);
            drawVarPrims = static_cast<uint8_t>(f8);
            shown[f7][f8] = qv2GroupDrawn(group);
        }
    drawStaticPrims = staticWas;
    drawVarPrims = varWas;
    const std::string name = "group " + hex(group);
    const int count = shown[0][0] + shown[0][1] + shown[1][0] + shown[1][1];
    if (count == 4) return name + " always shown";
    if (count == 0) return name + " never shown";
    if (shown[0][0] == shown[1][0] && shown[0][1] == shown[1][1])
        return name + " shown with F8 " + (shown[0][1] ? "on" : "off");
    if (shown[0][0] == shown[0][1] && shown[1][0] == shown[1][1])
        return name + " shown with F7 " + (shown[1][0] ? "on" : "off");
    std::string states;
    for (int f7 = 1; f7 >= 0; --f7)
        for (int f8 = 1; f8 >= 0; --f8)
            if (shown[f7][f8])
                states += std::string(states.empty() ? "" : " or ") + "F7 " + (f7 ? "on" : "off") + " and F8 " +
                          (f8 ? "on" : "off");
    return name + " shown with " + states;
}

// The viewer's draw walk with GL calls that keep the state they set and turn each draw into
// triangles of the primitive being walked.
struct QV2DrawRecorder {
    explicit QV2DrawRecorder(QV2LevelBuilder& levelBuilder) : builder(levelBuilder) {}

    struct Target {
        ExportPrimitive primitive;
        std::unordered_map<const uint8_t*, uint32_t> vertexAt;   // by the vertex's bytes
    };

    QV2LevelBuilder& builder;
    bool texturing = false, blend = false, alphaTest = false;
    GLuint bound = 0;
    const uint8_t* base = nullptr;
    int32_t stride = 0, vertices = -1;
    std::vector<std::pair<int32_t, bool>> named;   // texture name - 1: the export's texture, its alpha
    std::map<int32_t, Target> targets;              // by material, for the primitive walked

    void set(GLenum cap, bool on) {
        if (cap == GL_TEXTURE_2D) texturing = on;
        else if (cap == GL_BLEND) blend = on;
        else if (cap == GL_ALPHA_TEST) alphaTest = on;
    }
    void enable(GLenum cap) { set(cap, true); }
    void disable(GLenum cap) { set(cap, false); }
    void blendFunc(GLenum source, GLenum destination) {
        builder.blendSource_ = source;
        builder.blendDestination_ = destination;
    }
    void enableClientState(GLenum) {}
    void disableClientState(GLenum) {}
    void clientActiveTexture0() {}
    void flush() {}
    void checkError(int, const char*) {}
    bool resident(GLuint) { return true; }
    void bindTexture(GLuint texture) { bound = texture; }
    GLuint texture(const char* key) {
        bool hasAlpha = false;
        const int32_t t = builder.texture(std::atol(key), hasAlpha);
        // As the index does: a texture with an alpha channel turns the alpha test on.
        if (hasAlpha) alphaTest = true;
        if (t < 0) return 0;
        named.emplace_back(t, hasAlpha);
        return static_cast<GLuint>(named.size());
    }
    void arrays(const uint8_t* at, int32_t bytes, int32_t count) {
        base = at;
        stride = bytes;
        vertices = count;
    }

    void draw(GLenum mode, const QV2MapIndices& indices, int64_t first, int64_t count) {
        QV2LevelFacts& facts = builder.facts_;
        const int64_t size = static_cast<int64_t>(indices.size());
        if (vertices < 0 || !base || stride < 20 || first < 0 || count < 0 || first > size || count > size - first) {
            ++facts.drawsLeftOut;
            return;
        }
        const uint32_t* at = indices.data() + first;
        for (int64_t i = 0; i < count; ++i)
            if (at[i] >= static_cast<uint32_t>(vertices)) {
                ++facts.drawsLeftOut;
                return;
            }
        std::vector<uint32_t> list;
        if (mode == GL_TRIANGLE_STRIP) {
            appendStripTriangles(at, static_cast<size_t>(count), list);
        } else {
            for (int64_t i = 0; i + 2 < count; i += 3)
                if (at[i] != at[i + 1] && at[i + 1] != at[i + 2] && at[i] != at[i + 2])
                    list.insert(list.end(), {at[i], at[i + 1], at[i + 2]});
        }
        if (list.empty()) return;
        const int32_t texture = texturing && bound > 0 && bound <= named.size() ? named[bound - 1].first : -1;
        ExportAlpha alpha = ExportAlpha::Opaque;
        if (texture >= 0 && named[bound - 1].second) {
            // Blending over the alpha wins over the test; the start's (one, zero) blends nothing.
            if (blend && builder.blendSource_ == GL_SRC_ALPHA) alpha = ExportAlpha::Blend;
            else if (alphaTest) alpha = ExportAlpha::Mask;
        }
        Target& target = targets[builder.material(texture, alpha)];
        for (size_t t = 0; t < list.size(); t += 3) {
            float corner[3][5];
            bool finite = true;
            for (int k = 0; k < 3; ++k) {
                const uint8_t* v = base + static_cast<size_t>(list[t + static_cast<size_t>(k)]) * static_cast<size_t>(stride);
                std::memcpy(corner[k], v, 12);
                std::memcpy(corner[k] + 3, v + stride - 8, 8);
                for (float f : corner[k]) finite = finite && std::isfinite(f);
            }
            if (!finite) {
                ++facts.trianglesLeftOut;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const uint8_t* v = base + static_cast<size_t>(list[t + static_cast<size_t>(k)]) * static_cast<size_t>(stride);
                ExportPrimitive& p = target.primitive;
                auto [found, added] = target.vertexAt.emplace(v, static_cast<uint32_t>(p.positions.size() / 3));
                if (added) {
                    p.positions.insert(p.positions.end(), corner[k], corner[k] + 3);
                    p.uvs.insert(p.uvs.end(), corner[k] + 3, corner[k] + 5);
                }
                p.triangles.push_back(found->second);
            }
        }
    }
};

int32_t QV2LevelBuilder::texture(long key, bool& hasAlpha) {
    auto known = textureOfKey_.find(key);
    if (known != textureOfKey_.end()) {
        hasAlpha = known->second.second;
        return known->second.first;
    }
    if (recordOfKey_.empty())
        for (const qv2_tex_data& record : textures_.records()) recordOfKey_.emplace(qv2TexKey(record), &record);
    int32_t index = -1;
    hasAlpha = false;
    auto record = recordOfKey_.find(key);
    if (record != recordOfKey_.end()) {
        hasAlpha = record->second->texHeader.compFormat > 1;
        ExportTexture t;
        t.name = "texture " + std::to_string(key);
        if (pixels_ ? decodeQV2TextureFrom(*record->second, *pixels_, t) : decodeQV2Texture(*record->second, t)) {
            out_.textures.push_back(std::move(t));
            index = static_cast<int32_t>(out_.textures.size()) - 1;
        }
    }
    textureOfKey_[key] = {index, hasAlpha};
    return index;
}

int32_t QV2LevelBuilder::material(int32_t texture, ExportAlpha alpha) {
    return levelMaterial(out_, materialOf_, texture, alpha, kQV2AlphaCutoff);
}

namespace {

// Runs one primitive's walk with the filter off, so every group's primitives are drawn.
template <class Prim, class Walk>
void walkPrimitive(Prim& prim, Walk walk) {
    const int32_t group = prim.m_lGroup;
    prim.m_lGroup = 0;
    walk(prim);
    prim.m_lGroup = group;
}

} // namespace

void QV2LevelBuilder::addMap(QV2_MapLoader& map, const std::string& name, int32_t parent) {
    ++facts_.maps;
    facts_.primitives += static_cast<int64_t>(map.m_pVarPrims.size() + map.m_pStaticPrims.size());
    const int32_t mapNode = out_.addNode(name, parent, mat4dIdentity());
    std::map<int32_t, int32_t> groupNodes;
    auto nodeFor = [&](int32_t group) {
        if (group == 0) return mapNode;
        auto found = groupNodes.find(group);
        if (found != groupNodes.end()) return found->second;
        const int32_t node = out_.addNode(qv2GroupNodeName(group), mapNode, mat4dIdentity());
        groupNodes[group] = node;
        return node;
    };
    const int32_t materials = static_cast<int32_t>(map.m_pUnknownData.size());
    const qv2_map_unknown_data* table = map.m_pUnknownData.empty() ? nullptr : map.m_pUnknownData.data();
    QV2DrawRecorder recorder(*this);
    auto close = [&](const std::string& primName, int32_t group) {
        bool any = false;
        for (auto& [material, target] : recorder.targets) any = any || !target.primitive.triangles.empty();
        if (any) {
            const int32_t node = out_.addNode(primName, nodeFor(group), mat4dIdentity());
            for (auto& [material, target] : recorder.targets) {
                if (target.primitive.triangles.empty()) continue;
                target.primitive.material = material;
                target.primitive.node = node;
                out_.primitives.push_back(std::move(target.primitive));
            }
        }
        recorder.targets.clear();
    };
    // As a frame draws a map: the variable primitives, then the static ones.
    recorder.enable(GL_TEXTURE_2D);
    for (size_t i = 0; i < map.m_pVarPrims.size(); ++i) {
        QV2_MapPrimitiveVar& prim = map.m_pVarPrims[i];
        walkPrimitive(prim, [&](QV2_MapPrimitiveVar& p) { qv2draw::drawVar(p, table, materials, recorder); });
        recorder.disable(GL_ALPHA_TEST);
        recorder.disable(GL_BLEND);
        close("variable " + std::to_string(i), prim.m_lGroup);
    }
    for (size_t i = 0; i < map.m_pStaticPrims.size(); ++i) {
        QV2_MapPrimitiveStatic& prim = map.m_pStaticPrims[i];
        walkPrimitive(prim, [&](QV2_MapPrimitiveStatic& p) { qv2draw::drawStatic(p, table, materials, recorder); });
        recorder.disable(GL_ALPHA_TEST);
        close("static " + std::to_string(i), prim.m_lGroup);
    }
}
