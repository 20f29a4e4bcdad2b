#include "QV_initial_loader/Export/QV3Character.h"

#include <algorithm>
#include <map>

#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/Tga/PixelOrder.h"
#include "QV_initial_loader/Export/StripTriangles.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"

namespace {

// The alpha test of the actor's alternative primitives.
constexpr float kQV3AlphaCutoff = 0.6f;
constexpr int32_t kBoneSlots = 256;

Mat4d translationOnly(Mat4d m) {
    m[0] = m[5] = m[10] = 1;
    m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0;
    return m;
}

Mat4d inverseOf(const Mat4d& m) {
    Mat4d out;
    mat4dInvertAffine(m, out);
    return out;
}

} // namespace

void qv3JointWorlds(const QV3_Actor& actor, const QV_Anim_Loader* animation, int32_t frame, int32_t count,
                    std::vector<Mat4d>& joints, std::vector<Mat4d>& set2) {
    joints.assign(static_cast<size_t>(count), mat4dIdentity());
    set2.assign(actor.matSet2.size(), mat4dIdentity());
    const bool posed = animation && frame >= 0 && static_cast<size_t>(frame) < animation->m_pcFrames.size();
    if (!posed) {
        for (int32_t k = 0; k < count; ++k) joints[static_cast<size_t>(k)] = toMat4d(actor.bindMatrix(k));
        for (size_t h = 0; h < set2.size(); ++h) {
            const int64_t at = 2 * static_cast<int64_t>(h) + 1;
            // The bind draw reads the joint byte signed.
            const int64_t joint = at < static_cast<int64_t>(actor.matSeq2.size())
                                      ? static_cast<int8_t>(actor.matSeq2[static_cast<size_t>(at)])
                                      : -1;
            const Mat4d placed = joint >= 0 && static_cast<size_t>(joint) < actor.matSet1.size()
                                     ? toMat4d(actor.matSet1[static_cast<size_t>(joint)])
                                     : mat4dIdentity();
            set2[h] = mat4dMultiply(placed, toMat4d(actor.matSet2[h]));
        }
        return;
    }
    const QV_AnimSet& set = animation->m_pcFrames[static_cast<size_t>(frame)];
    const int32_t n = std::min(count, std::max(set.m_lNumSet1, static_cast<int32_t>(actor.matSet1.size())));
    for (int32_t k = 0; k < n; ++k) {
        const size_t i = static_cast<size_t>(k);
        const int32_t p = actor.parentOf(k, n);
        const Mat4d bind = toMat4d(actor.bindMatrix(k));
        const Mat4d forward = translationOnly(p < 0 ? bind : mat4dMultiply(inverseOf(toMat4d(actor.bindMatrix(p))), bind));
        const Mat4d a = k < set.m_lNumSet1 && i < set.m_pcJointPose.size()
                            ? unitDecodedMatrix(*set.getMatrix(k), set.m_pcJointPose[i])
                            : mat4dIdentity();
        const Mat4d local = mat4dMultiply(forward, a);
        // A parent numbered above its joint is still the identity here, as in the viewer.
        joints[i] = p < 0 ? local : mat4dMultiply(joints[static_cast<size_t>(p)], local);
    }
    for (size_t h = 0; h < set2.size(); ++h) {
        const int32_t j = actor.set2Joint(static_cast<int64_t>(h), n);
        set2[h] = j < 0 ? toMat4d(actor.matSet2[h]) : mat4dMultiply(joints[static_cast<size_t>(j)], toMat4d(actor.matSet2[h]));
    }
}

bool QV3CharacterBuilder::begin(QV3_Actor& actor, RecordReader& file, int32_t jointCount, ExportCharacter& out,
                                std::string& why) {
    actor_ = &actor;
    joints_ = std::max<int32_t>(jointCount, static_cast<int32_t>(actor.matSet1.size()));
    // The viewer's model view draws the file's y reversed: a mirror, kept as a scale.
    Trs axes;
    axes.scale = {1, -1, 1};
    out.nodes.clear();
    out.addNode(out.name.empty() ? "model" : out.name, -1, composeTrs(axes));

    std::vector<Mat4d> restJoints, restSet2;
    qv3JointWorlds(actor, nullptr, -1, joints_, restJoints, restSet2);
    std::vector<int32_t> parents(static_cast<size_t>(joints_));
    for (int32_t k = 0; k < joints_; ++k) parents[static_cast<size_t>(k)] = treeParent(actor.parentOf(k, joints_), k);
    layout_ = addJointNodes(out, parents, restJoints, "joint");

    const HangingNodes set2 = addHangingNodes(
        out, layout_, actor.matSet2, [&](size_t h) { return actor.set2Joint(static_cast<int64_t>(h), joints_); }, "set2");
    IdentityJoint identity;
    auto identityJoint = [&]() { return identity(out); };

    std::map<std::string, int32_t> texturesByName;
    std::map<std::pair<int32_t, bool>, int32_t> materials;
    const int64_t batch = static_cast<int64_t>(actor.modelOffset) + actor.baseHeader.texOffset;
    auto texture = [&](const model_primitive& prim) -> int32_t {
        if (prim.texNum < 0 || static_cast<size_t>(prim.texNum) >= actor.texSeqData.size() || actor.dataHeader.numTex == 0)
            return -1;
        const qv3_tex_seq& pair = actor.texSeqData[static_cast<size_t>(prim.texNum)];
        const int32_t texIndex = static_cast<int32_t>(static_cast<int64_t>(static_cast<int16_t>(pair.texIndex & 0xFFFF)) %
                                                      static_cast<int64_t>(actor.dataHeader.numTex));
        const std::string name = std::to_string(actor.modelOffset) + "_" + std::to_string(texIndex);
        auto known = texturesByName.find(name);
        if (known != texturesByName.end()) return known->second;
        qv3_tex_sub_header sub{};
        ExportTexture t;
        int32_t index = -1;
        if (actor.loadTexPixels(batch, texIndex, file, sub, t.rgba)) {
            swapRedBlue(t.rgba.data(), static_cast<int64_t>(sub.width) * sub.height);
            t.name = name;
            t.width = sub.width;
            t.height = sub.height;
            out.textures.push_back(std::move(t));
            index = static_cast<int32_t>(out.textures.size()) - 1;
        }
        texturesByName[name] = index;
        return index;
    };
    auto material = [&](int32_t tex, bool masked) {
        auto known = materials.find({tex, masked});
        if (known != materials.end()) return known->second;
        ExportMaterial m;
        m.name = tex < 0 ? "untextured" : out.textures[static_cast<size_t>(tex)].name;
        m.texture = tex;
        if (masked && tex >= 0) {
            m.alpha = ExportAlpha::Mask;
            m.cutoff = kQV3AlphaCutoff;
            m.name += " masked";
        }
        out.materials.push_back(m);
        const int32_t index = static_cast<int32_t>(out.materials.size()) - 1;
        materials[{tex, masked}] = index;
        return index;
    };

    for (int32_t i = 0; i < actor.numPrimitives; ++i) {
        const model_primitive& prim = actor.primitives[static_cast<size_t>(i)];
        const int32_t verts = prim.numVerts();
        const int32_t seq1 = paletteSeq1(prim), seq2 = paletteSeq2(prim);
        const int32_t paletteSize = seq1 + seq2;
        // What the viewer does not draw: no vertices, indices past them, or small vertices on
        // more than one matrix.
        if (verts == 0 || !prim.indicesInRange || (paletteSize > 1 && prim.vertSize != 48)) continue;
        std::vector<int32_t> palette;
        for (int32_t e = 0; e < seq1; ++e) {
            const int32_t k = prim.seqData1[static_cast<size_t>(e)];
            palette.push_back(k >= 0 && k < joints_ ? out.skinJointOf(layout_.firstNode + k, mat4dIdentity()) : identityJoint());
        }
        for (int32_t e = 0; e < seq2; ++e) {
            const int32_t h = prim.seqData2[static_cast<size_t>(e)];
            palette.push_back(h >= 0 && static_cast<size_t>(h) < set2.nodes.size()
                                  ? out.skinJointOf(set2.nodes[static_cast<size_t>(h)], set2.inverseBind[static_cast<size_t>(h)])
                                  : identityJoint());
        }
        ExportPrimitive p;
        appendStripTriangles(prim.indices.data(), prim.indices.size(), p.triangles);
        p.positions.reserve(static_cast<size_t>(verts) * 3);
        p.uvs.reserve(static_cast<size_t>(verts) * 2);
        p.influences.resize(static_cast<size_t>(verts));
        for (int32_t v = 0; v < verts; ++v) {
            const float* position = prim.vertSize == 48 ? prim.verts48[static_cast<size_t>(v)].position
                                                        : prim.verts32[static_cast<size_t>(v)].position;
            const float* uv = prim.vertSize == 48 ? prim.verts48[static_cast<size_t>(v)].uv : prim.verts32[static_cast<size_t>(v)].uv;
            p.positions.insert(p.positions.end(), position, position + 3);
            p.uvs.insert(p.uvs.end(), uv, uv + 2);
            ExportInfluences& influences = p.influences[static_cast<size_t>(v)];
            if (paletteSize <= 1) {
                influences.add(palette.empty() ? identityJoint() : palette[0], 1.0f);
                continue;
            }
            const qv3_model_vertex& vertex = prim.verts48[static_cast<size_t>(v)];
            const float w[4] = {vertex.weights[0], vertex.weights[1], vertex.weights[2],
                                1.0f - (vertex.weights[0] + vertex.weights[1] + vertex.weights[2])};
            const uint8_t slot[4] = {vertex.bones[2], vertex.bones[1], vertex.bones[0], vertex.bones[3]};
            for (int s = 0; s < 4; ++s) {
                const int32_t e = slot[s];
                influences.add(e < paletteSize && e < kBoneSlots ? palette[static_cast<size_t>(e)] : identityJoint(), w[s]);
            }
        }
        p.material = material(texture(prim), i >= actor.dataHeader.numVertexArrays);
        out.primitives.push_back(std::move(p));
    }
    if (out.triangleCount() == 0) {
        why = "the model holds no triangle the viewer draws";
        return false;
    }
    return true;
}

void QV3CharacterBuilder::addAnimation(const QV_Anim_Loader& holder, const std::string& name, ExportCharacter& out) const {
    const int32_t frames = static_cast<int32_t>(holder.m_pcFrames.size());
    if (!actor_ || frames <= 0) return;
    ExportAnimation animation = jointAnimation(layout_, name, frames);
    std::vector<Mat4d> worlds, placed;
    for (int32_t f = 0; f < frames; ++f) {
        qv3JointWorlds(*actor_, &holder, f, joints_, worlds, placed);
        appendFrameLocals(layout_, worlds, animation);
    }
    out.animations.push_back(std::move(animation));
}
