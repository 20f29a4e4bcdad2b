#pragma once
// The edition-2 model's pose and CPU skinning with a plain GLM loop: the joint chain (each joint's
// offset from its parent's bind frame times its animation matrix; the bind pose without an
// animation), a palette per large primitive of joints and placed bones, and four weighted
// matrix-vector products per index. The bind and bone matrices are converted once.
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <vector>

#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelSkin.h"
#include "benchmarks/reference/ArrayDraw.h"

class GlmQV2Model {
public:
    explicit GlmQV2Model(const qv2_model& model) : model_(model) {
        const auto toGlm = [](const Matrix4& m) { return glm::transpose(glm::make_mat4(m.m)); };
        const int32_t joints = model.m_modelHeader.numMatSet1;
        for (int32_t j = 0; j < joints; ++j) {
            bind_.push_back(toGlm(model.m_dynHeader.matSet1[static_cast<size_t>(j)]));
            inverse_.push_back(j < static_cast<int32_t>(model.m_pcInvMat.size()) ? toGlm(model.m_pcInvMat[static_cast<size_t>(j)])
                                                                                : glm::inverse(bind_.back()));
        }
        for (const Matrix4& b : model.m_dynHeader.matSet2) bones_.push_back(toGlm(b));
        joints_.resize(bind_.size());
    }

    // The chain of the model's current animation frame (the bind pose without one).
    void pose() {
        const qv4_model_header_dynamic& dyn = model_.m_dynHeader;
        if (!model_.m_bAnimLoaded || !model_.m_pcAnimMat) {
            joints_ = bind_;
            return;
        }
        const int32_t n = std::max<int32_t>(0, std::min(model_.m_lNumAnimMat, static_cast<int32_t>(bind_.size())));
        std::fill(joints_.begin(), joints_.end(), glm::mat4(1.0f));
        for (int32_t j = 0; j < n; ++j) {
            const size_t i = static_cast<size_t>(j);
            const uint8_t p = dyn.hierarchy[i];
            const glm::mat4 frame = glm::transpose(glm::make_mat4(model_.m_pcAnimMat[j].m));
            joints_[i] = p == kQV4RootJoint ? frame : joints_[p] * (inverse_[p] * bind_[i] * frame);
        }
    }

    // One large primitive's positions, one per index; with unpacked, the vertices copied as well.
    void skin(const qv2_vertex_data_long& prim, std::vector<glm::vec4>& out, std::vector<qv2_large_vertex>* unpacked) {
        palette_.clear();
        for (int16_t j : prim.seqData1) palette_.push_back(joints_[static_cast<size_t>(j)]);
        for (int16_t b : prim.seqData2) palette_.push_back(joints_[model_.m_dynHeader.boneJoint(b)] * bones_[static_cast<size_t>(b)]);
        const int32_t n = prim.m_dataHeader.numIndex;
        const int16_t* indices = model_.m_largeSet.m_psIndices.data() + prim.m_dataHeader.startIndex;
        out.resize(static_cast<size_t>(n));
        if (unpacked) unpacked->resize(static_cast<size_t>(n));
        const size_t entries = palette_.size();
        for (int32_t i = 0; i < n; ++i) {
            const qv2_large_vertex& v = model_.m_largeSet.m_pVerts[static_cast<size_t>(indices[i])];
            if (unpacked) (*unpacked)[static_cast<size_t>(i)] = v;
            const glm::vec4 position(v.position[0], v.position[1], v.position[2], 1.0f);
            glm::vec4 sum = position;
            if (entries > 0) {
                sum = glm::vec4(0.0f);
                for (int s = 0; s < 4; ++s) sum += v.weights[s] * (palette_[v.paletteIndex[s] < entries ? v.paletteIndex[s] : 0] * position);
            }
            out[static_cast<size_t>(i)] = glm::vec4(glm::vec3(sum), 1.0f);
        }
    }

private:
    const qv2_model& model_;
    std::vector<glm::mat4> bind_, inverse_, bones_, joints_, palette_;
};

// The large primitives' strips: positions skinned each frame, texture coordinates unpacked and
// textures looked up once; each strip with the nine error checks and the flush the model's draw
// makes for a large primitive.
class GlmQV2ModelFrame {
public:
    explicit GlmQV2ModelFrame(const qv2_model& model) : model_(model), glm_(model) {
        const qv4_model_header_dynamic& dyn = model.m_dynHeader;
        for (const qv2_vertex_data_long& prim : model.m_largeSet.m_pPrims) {
            Prim p;
            const int16_t* indices = model.m_largeSet.m_psIndices.data() + prim.m_dataHeader.startIndex;
            for (int32_t i = 0; i < prim.m_dataHeader.numIndex; ++i) {
                const qv2_large_vertex& v = model.m_largeSet.m_pVerts[static_cast<size_t>(indices[i])];
                p.uv.emplace_back(v.u, v.v);
            }
            const int32_t setIndex = dyn.texIDMapping[static_cast<size_t>(prim.m_texHeader.texID) * 2];
            char key[24];
            std::snprintf(key, sizeof key, "%ld", static_cast<long>(dyn.texSetIDs[static_cast<size_t>(setIndex)]));
            p.texture = g_qv2TexIndex.GetTex(key, true);
            if (p.texture == 0) p.texture = 1;
            p.alphaTest = prim.m_dataHeader.q1_vpdh != 1;
            prims_.push_back(std::move(p));
        }
    }

    void skin() {
        glm_.pose();
        for (size_t i = 0; i < prims_.size(); ++i) glm_.skin(model_.m_largeSet.m_pPrims[i], prims_[i].positions, nullptr);
    }

    // Call after skin().
    void appendDraws(std::vector<ArrayDraw>& draws) const {
        for (const Prim& p : prims_) {
            ArrayDraw d = skinnedStrip(p.texture, p.positions.data(), static_cast<GLsizei>(p.positions.size()), nullptr,
                                       sizeof(glm::vec2), p.uv.data());
            d.alphaTest = p.alphaTest;
            d.errorChecks = 9;
            d.flush = true;
            draws.push_back(d);
        }
    }

private:
    struct Prim {
        std::vector<glm::vec4> positions;
        std::vector<glm::vec2> uv;
        GLuint texture = 0;
        bool alphaTest = false;
    };
    const qv2_model& model_;
    GlmQV2Model glm_;
    std::vector<Prim> prims_;
};
