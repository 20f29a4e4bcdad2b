#include "QV_initial_loader/Export/QV4Character.h"

#include <map>
#include <vector>

#include "QV_initial_loader/Export/SkeletonFrames.h"
#include "QV_initial_loader/Export/StripTriangles.h"
#include "QV_initial_loader/Export/TexturePixels.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/QV4_Loader/QV4Render.h"

namespace {

constexpr uint32_t kFormatDxt1 = 0x31545844u;   // "DXT1" in file byte order
constexpr uint32_t kFormatDxt3 = 0x33545844u;

// The model's textures in the viewer's numbering (every record's images in turn, a record that
// did not read standing for one), decoded on first use.
class QV4Textures {
public:
    QV4Textures(const qv4_model& model, ExportCharacter& out) : model_(model), out_(out) {
        for (size_t r = 0; r < model.texRecords.size(); ++r) {
            const size_t images = model.texRecords[r].glTexIDs.size();
            for (size_t k = 0; k < images; ++k) numbering_.push_back({r, k});
        }
    }

    int32_t material(int32_t number) {
        auto known = materials_.find(number);
        if (known != materials_.end()) return known->second;
        ExportMaterial m;
        m.texture = texture(number);
        m.name = m.texture < 0 ? "untextured" : out_.textures[static_cast<size_t>(m.texture)].name;
        out_.materials.push_back(m);
        const int32_t index = static_cast<int32_t>(out_.materials.size()) - 1;
        materials_[number] = index;
        return index;
    }

private:
    int32_t texture(int32_t number) {
        if (number < 0 || static_cast<size_t>(number) >= numbering_.size()) return -1;
        const auto [r, k] = numbering_[static_cast<size_t>(number)];
        const qv4_model_tex& record = model_.texRecords[r];
        if (k >= record.images.size() || k >= record.m_sT3.size() || record.images[k].empty()) return -1;
        const qv4_tex_type3& t3 = record.m_sT3[k];
        ExportTexture t;
        t.name = "texture " + std::to_string(number);
        t.width = t3.xRes;
        t.height = t3.yRes;
        bool decoded = false;
        if (t3.texFormat == kFormatDxt1 || t3.texFormat == kFormatDxt3) {
            // Edition 4 uploads DXT1 with its alpha.
            decoded = decodeDxt(record.images[k], t.width, t.height, t3.texFormat == kFormatDxt1 ? 1 : 3, true, t.rgba);
        } else {
            t.rgba = record.images[k];
            decoded = t.rgba.size() == static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
        }
        if (!decoded) return -1;
        out_.textures.push_back(std::move(t));
        return static_cast<int32_t>(out_.textures.size()) - 1;
    }

    const qv4_model& model_;
    ExportCharacter& out_;
    std::vector<std::pair<size_t, size_t>> numbering_;
    std::map<int32_t, int32_t> materials_;
};

} // namespace

bool buildQV4Character(const qv4_model& model, ExportCharacter& out, std::string& why) {
    if (!model.primsLoaded) {
        why = "the model did not load";
        return false;
    }
    const qv4_model_header_dynamic& dyn = model.dynamic;
    // The viewer's edition-4 view draws the file's y and z reversed: a half turn about x.
    Trs axes;
    axes.rotation = {1, 0, 0, 0};
    out.nodes.clear();
    out.addNode(out.name.empty() ? "model" : out.name, -1, composeTrs(axes));

    const int32_t joints = static_cast<int32_t>(dyn.matSet1.size());
    std::vector<Mat4d> rest(static_cast<size_t>(joints));
    std::vector<int32_t> parents(static_cast<size_t>(joints));
    for (int32_t k = 0; k < joints; ++k) {
        rest[static_cast<size_t>(k)] = toMat4d(dyn.matSet1[static_cast<size_t>(k)]);
        const int64_t p = static_cast<size_t>(k) < dyn.hierarchy.size() ? dyn.hierarchy[static_cast<size_t>(k)] : -1;
        parents[static_cast<size_t>(k)] = p == kQV4RootJoint ? -1 : treeParent(p, k);
    }
    const SkeletonLayout layout = addJointNodes(out, parents, rest, "joint");
    const HangingNodes bones = addHangingNodes(out, layout, dyn.matSet2, [&](size_t b) {
        return b * 2 + 1 < dyn.buildData.size() && dyn.boneJoint(static_cast<int32_t>(b)) < joints
                   ? int32_t{dyn.boneJoint(static_cast<int32_t>(b))}
                   : -1;
    }, "bone");
    IdentityJoint identity;
    QV4Textures textures(model, out);

    for (const qv4_vertex_prim& prim : model.prims) {
        if (!prim.drawable) continue;
        // The primitive's palette as the viewer builds it: a slot that did not pass its check is
        // the identity.
        const size_t n1 = prim.seqData1.size();
        const size_t slots = n1 + prim.seqData2.size();
        std::vector<int32_t> palette(slots);
        for (size_t i = 0; i < slots; ++i) {
            const bool checked = i < prim.slotChecked.size() && prim.slotChecked[i];
            if (!checked) palette[i] = identity(out);
            else if (i < n1) palette[i] = out.skinJointOf(layout.firstNode + prim.seqData1[i], mat4dIdentity());
            else {
                const size_t b = static_cast<size_t>(prim.seqData2[i - n1]);
                palette[i] = out.skinJointOf(bones.nodes[b], bones.inverseBind[b]);
            }
        }
        const int32_t texNumber = prim.texIDs.empty() ? -1 : prim.texIDs[0];
        for (const qv4_vertex_data& set : prim.vertSets) {
            if (!set.drawable) continue;
            std::vector<int32_t> setPalette(slots);
            for (size_t i = 0; i < slots; ++i)
                setPalette[i] = i < static_cast<size_t>(set.m_lNumSeqReorder) ? palette[static_cast<size_t>(set.seqReorder[i])]
                                                                              : identity(out);
            ExportPrimitive p;
            appendStripTriangles(set.indices.data(), set.indices.size(), p.triangles);
            const bool textured = set.header.vertexSize == 64;
            p.influences.resize(set.verts.size());
            for (size_t v = 0; v < set.verts.size(); ++v) {
                const qv4_vertex& vertex = set.verts[v];
                p.positions.insert(p.positions.end(), vertex.position, vertex.position + 3);
                // Without texture coordinates the draw takes GL's current one, (0, 0).
                p.uvs.push_back(textured ? vertex.u : 0.0f);
                p.uvs.push_back(textured ? vertex.v : 0.0f);
                ExportInfluences& influences = p.influences[v];
                if (slots == 0) {
                    influences.add(identity(out), 1.0f);
                    continue;
                }
                for (int b = 0; b < 4; ++b) {
                    // A selector outside the palette adds nothing.
                    if (!qv4SelectorFits(vertex.selectors[b], static_cast<int64_t>(slots))) continue;
                    influences.add(setPalette[static_cast<size_t>(qv4SelectorSlot(vertex.selectors[b]))], vertex.weights[b]);
                }
            }
            p.material = textures.material(texNumber);
            out.primitives.push_back(std::move(p));
        }
    }
    if (out.triangleCount() == 0) {
        why = "the model holds no triangle the viewer draws";
        return false;
    }
    return true;
}
