#include "QV_initial_loader/Export/QV2Character.h"

#include <squish.h>

#include <algorithm>
#include <map>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/Export/SkeletonFrames.h"
#include "QV_initial_loader/Export/StripTriangles.h"
#include "QV_initial_loader/Export/TexturePixels.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelSkin.h"
#include "QV_initial_loader/QV4_Loader/QV4ModelHeader.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"

namespace {

// The alpha reference the edition-2 textures upload with.
constexpr float kQV2AlphaCutoff = 0.08f;
constexpr size_t kSlotBytes = 256;

std::vector<int32_t> jointParents(const qv2_model& model) {
    const int32_t joints = model.m_modelHeader.numMatSet1;
    std::vector<int32_t> parents(static_cast<size_t>(joints));
    for (int32_t k = 0; k < joints; ++k) {
        const uint8_t p = model.m_dynHeader.hierarchy[static_cast<size_t>(k)];
        parents[static_cast<size_t>(k)] = p == kQV4RootJoint ? -1 : treeParent(p, k);
    }
    return parents;
}

// Textures by key, each decoded once, with a material per texture and alpha mode.
class QV2Materials {
public:
    QV2Materials(const qv2_model& model, qv2_tex_index& index, ExportCharacter& out) : model_(model), out_(out) {
        for (qv2_tex_data& record : const_cast<std::vector<qv2_tex_data>&>(index.records())) records_[record.texName] = &record;
    }

    int32_t material(int32_t texID, bool alphaTested) {
        char key[24];
        qv2PrimitiveTextureKey(model_, texID, key, sizeof key);
        const std::string name = std::string(key) + (alphaTested ? " masked" : "");
        auto found = materials_.find(name);
        if (found != materials_.end()) return found->second;
        ExportMaterial m;
        m.name = name;
        m.texture = texture(key);
        if (alphaTested && m.texture >= 0) {
            m.alpha = ExportAlpha::Mask;
            m.cutoff = kQV2AlphaCutoff;
        }
        out_.materials.push_back(m);
        const int32_t index = static_cast<int32_t>(out_.materials.size()) - 1;
        materials_[name] = index;
        return index;
    }

private:
    int32_t texture(const std::string& key) {
        auto known = textures_.find(key);
        if (known != textures_.end()) return known->second;
        int32_t index = -1;
        auto record = records_.find(key);
        if (record != records_.end()) {
            ExportTexture t;
            t.name = key;
            if (decodeQV2Texture(*record->second, t)) {
                out_.textures.push_back(std::move(t));
                index = static_cast<int32_t>(out_.textures.size()) - 1;
            }
        }
        textures_[key] = index;
        return index;
    }

    const qv2_model& model_;
    ExportCharacter& out_;
    std::map<std::string, qv2_tex_data*> records_;
    std::map<std::string, int32_t> textures_;
    std::map<std::string, int32_t> materials_;
};

// The vertices a strip names, in the order first named, and its triangles over them.
template <class Index>
void compactStrip(const Index* indices, size_t count, std::vector<int32_t>& used, std::vector<uint32_t>& triangles) {
    std::vector<uint32_t> list;
    appendStripTriangles(indices, count, list);
    std::map<uint32_t, uint32_t> local;
    for (uint32_t v : list) {
        auto [at, added] = local.emplace(v, static_cast<uint32_t>(used.size()));
        if (added) used.push_back(static_cast<int32_t>(static_cast<int16_t>(v)));
        triangles.push_back(at->second);
    }
}

} // namespace

void qv2JointWorlds(const qv2_model& model, const QV_Anim_Loader* animation, int32_t frame, std::vector<Mat4d>& joints,
                    std::vector<Mat4d>& bones) {
    const int32_t count = model.m_modelHeader.numMatSet1;
    const qv4_model_header_dynamic& dyn = model.m_dynHeader;
    joints.assign(static_cast<size_t>(count), mat4dIdentity());
    const bool posed = animation && frame >= 0 && static_cast<size_t>(frame) < animation->m_pcFrames.size();
    if (!posed) {
        for (int32_t k = 0; k < count; ++k) joints[static_cast<size_t>(k)] = toMat4d(dyn.matSet1[static_cast<size_t>(k)]);
    } else {
        const QV_AnimSet& set = animation->m_pcFrames[static_cast<size_t>(frame)];
        const int32_t n = std::max<int32_t>(0, std::min(set.m_lNumSet1, count));
        std::vector<Mat4d> local(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t parent = dyn.hierarchy[static_cast<size_t>(i)];
            const Mat4d forward = parent == kQV4RootJoint
                                      ? mat4dIdentity()
                                      : mat4dMultiply(toMat4d(model.m_pcInvMat[parent]), toMat4d(dyn.matSet1[static_cast<size_t>(i)]));
            local[static_cast<size_t>(i)] = mat4dMultiply(forward, unitDecodedMatrix(set.m_pcSet1Mat[static_cast<size_t>(i)],
                                                                                    set.m_pcJointPose[static_cast<size_t>(i)]));
        }
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t parent = dyn.hierarchy[static_cast<size_t>(i)];
            joints[static_cast<size_t>(i)] = parent == kQV4RootJoint
                                                 ? local[static_cast<size_t>(i)]
                                                 : mat4dMultiply(joints[parent], local[static_cast<size_t>(i)]);
        }
    }
    const int32_t boneCount = model.m_modelHeader.numMatSet2;
    bones.assign(static_cast<size_t>(boneCount), mat4dIdentity());
    for (int32_t b = 0; b < boneCount; ++b)
        bones[static_cast<size_t>(b)] = mat4dMultiply(joints[dyn.boneJoint(b)], toMat4d(dyn.matSet2[static_cast<size_t>(b)]));
}

bool buildQV2Character(const qv2_model& model, qv2_tex_index& textures, const std::vector<QV2ExportAnimation>& animations,
                       ExportCharacter& out, std::string& why) {
    if (!model.m_bLoaded) {
        why = "the model did not load";
        return false;
    }
    const qv4_model_header_dynamic& dyn = model.m_dynHeader;
    // The viewer's model view draws the file's y and z reversed: a half turn about x.
    Trs axes;
    axes.rotation = {1, 0, 0, 0};
    out.nodes.clear();
    out.addNode(out.name.empty() ? "model" : out.name, -1, composeTrs(axes));

    std::vector<Mat4d> restJoints, restBones;
    qv2JointWorlds(model, nullptr, -1, restJoints, restBones);
    const SkeletonLayout layout = addJointNodes(out, jointParents(model), restJoints, "joint");
    const HangingNodes bones = addHangingNodes(out, layout, dyn.matSet2, [&](size_t b) { return int32_t{dyn.boneJoint(static_cast<int32_t>(b))}; }, "bone");
    IdentityJoint identity;
    auto identityJoint = [&]() { return identity(out); };
    auto jointJoint = [&](int32_t k) { return out.skinJointOf(layout.firstNode + k, mat4dIdentity()); };
    auto boneJoint = [&](int32_t b) {
        return out.skinJointOf(bones.nodes[static_cast<size_t>(b)], bones.inverseBind[static_cast<size_t>(b)]);
    };

    QV2Materials materials(model, textures, out);
    const std::vector<qv2_large_vertex>& large = model.m_largeSet.m_pVerts;
    const std::vector<qv2_small_vertex>& small = model.m_smallSet.m_pVerts;
    const bool smallDrawn = model.m_modelHeader.numAltVertSects != 0;
    for (int32_t j = 0; j < model.m_largeSet.m_lNumPrims; ++j) {
        const qv2_vertex_data_long& prim = model.m_largeSet.m_pPrims[static_cast<size_t>(j)];
        ExportPrimitive p;
        std::vector<int32_t> used;
        compactStrip(model.m_largeSet.m_psIndices.data() + prim.m_dataHeader.startIndex,
                     static_cast<size_t>(prim.m_dataHeader.numIndex), used, p.triangles);
        std::vector<int32_t> palette;
        for (int16_t joint : prim.seqData1) palette.push_back(jointJoint(joint));
        for (int16_t bone : prim.seqData2) palette.push_back(boneJoint(bone));
        const size_t slots = std::min(palette.size(), kSlotBytes);
        for (int32_t v : used) {
            const qv2_large_vertex& vertex = large[static_cast<size_t>(v)];
            p.positions.insert(p.positions.end(), vertex.position, vertex.position + 3);
            p.uvs.push_back(vertex.u);
            p.uvs.push_back(vertex.v);
            ExportInfluences influences;
            if (palette.empty()) {
                influences.add(identityJoint(), 1.0f);
            } else {
                for (int s = 0; s < 4; ++s) {
                    const uint8_t slot = vertex.paletteIndex[s];
                    influences.add(palette[slot != kQV2PaletteDefault && slot < slots ? slot : 0], vertex.weights[s]);
                }
            }
            p.influences.push_back(influences);
        }
        p.material = materials.material(prim.m_texHeader.texID, !qv2AlphaTestOff(prim));
        out.primitives.push_back(std::move(p));

        for (const qv2_vertex_data_short& s : model.m_smallSet.m_pPrims) {
            if (s.m_dataHeader.q8_vpdh != j || !smallDrawn) continue;
            ExportPrimitive q;
            std::vector<int32_t> usedSmall;
            compactStrip(model.m_smallSet.m_psIndices.data() + s.m_dataHeader.startIndex,
                         static_cast<size_t>(s.m_dataHeader.numIndex), usedSmall, q.triangles);
            for (int32_t v : usedSmall) {
                const qv2_small_vertex& vertex = small[static_cast<size_t>(v)];
                q.positions.insert(q.positions.end(), vertex.position, vertex.position + 3);
                q.uvs.push_back(vertex.u);
                q.uvs.push_back(vertex.v);
                ExportInfluences influences;
                for (int k = 0; k < 4; ++k) {
                    const int16_t m = vertex.matIndex[k];
                    const int32_t joint = m == kQV2NoMatrix ? identityJoint() : k == 0 ? jointJoint(m) : boneJoint(m);
                    influences.add(joint, vertex.weights[k]);
                }
                q.influences.push_back(influences);
            }
            q.material = materials.material(s.m_texHeader.texID, false);
            out.primitives.push_back(std::move(q));
        }
    }
    if (out.triangleCount() == 0) {
        why = "the model holds no triangle to export";
        return false;
    }

    std::vector<Mat4d> worlds, placedBones;
    for (const QV2ExportAnimation& a : animations) {
        if (!a.frames || a.frames->m_pcFrames.empty()) continue;
        const int32_t frames = static_cast<int32_t>(a.frames->m_pcFrames.size());
        ExportAnimation animation = jointAnimation(layout, a.name, frames);
        for (int32_t f = 0; f < frames; ++f) {
            qv2JointWorlds(model, a.frames, f, worlds, placedBones);
            appendFrameLocals(layout, worlds, animation);
        }
        out.animations.push_back(std::move(animation));
    }
    return true;
}
