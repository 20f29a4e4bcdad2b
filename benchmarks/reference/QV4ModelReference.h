#pragma once
// The edition-4 model's bind-pose skinning with a plain GLM loop: each primitive's palette of
// joints and placed bones, each set's reordering of it, four weighted matrix-vector products per
// vertex; and the renderer's strips over the result, indices widened and textures found once.
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <vector>

#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "benchmarks/reference/ArrayDraw.h"

// Four weighted products per vertex through a set's palette.
inline void glmSkinQV4Set(const std::vector<glm::mat4>& palette, const UnclearedArray<qv4_vertex>& verts,
                          std::vector<glm::vec4>& out) {
    out.resize(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const qv4_vertex& v = verts[i];
        const glm::vec4 p(v.position[0], v.position[1], v.position[2], 1.0f);
        glm::vec4 sum(0.0f);
        for (int b = 0; b < 4; ++b) sum += v.weights[b] * (palette[static_cast<size_t>((v.selectors[b] - 34.0f) / 3.0f)] * p);
        out[i] = glm::vec4(glm::vec3(sum), 1.0f);
    }
}

class GlmQV4Frame {
public:
    explicit GlmQV4Frame(const qv4_model& model) : model_(model) {
        const auto toGlm = [](const Matrix4& m) { return glm::transpose(glm::make_mat4(m.m)); };
        for (const Matrix4& m : model.dynamic.matSet1) joints_.push_back(toGlm(m));
        for (const Matrix4& m : model.dynamic.matSet2) bones_.push_back(toGlm(m));
        for (const qv4_vertex_prim& prim : model.prims) {
            const int32_t texNumber = prim.texIDs.empty() ? -1 : prim.texIDs[0];
            const GLuint texture =
                texNumber >= 0 && static_cast<size_t>(texNumber) < model.glTextures.size() ? model.glTextures[static_cast<size_t>(texNumber)] : 0;
            for (const qv4_vertex_data& set : prim.vertSets) {
                if (!set.drawable) continue;
                Set s;
                s.prim = &prim;
                s.set = &set;
                s.texture = texture;
                s.indices.assign(set.indices.begin(), set.indices.end());
                sets_.push_back(std::move(s));
            }
        }
    }

    void skin() {
        const qv4_vertex_prim* built = nullptr;
        for (Set& s : sets_) {
            if (s.prim != built) {
                built = s.prim;
                palette_.clear();
                for (int16_t j : s.prim->seqData1) palette_.push_back(joints_[static_cast<size_t>(j)]);
                for (int16_t b : s.prim->seqData2)
                    palette_.push_back(joints_[model_.dynamic.boneJoint(b)] * bones_[static_cast<size_t>(b)]);
            }
            if (palette_.empty()) {
                s.positions.resize(s.set->verts.size());
                for (size_t i = 0; i < s.positions.size(); ++i) {
                    const float* p = s.set->verts[i].position;
                    s.positions[i] = glm::vec4(p[0], p[1], p[2], 1.0f);
                }
                continue;
            }
            setPalette_.assign(palette_.size(), glm::mat4(1.0f));
            for (int32_t i = 0; i < s.set->m_lNumSeqReorder; ++i) setPalette_[static_cast<size_t>(i)] = palette_[static_cast<size_t>(s.set->seqReorder[static_cast<size_t>(i)])];
            glmSkinQV4Set(setPalette_, s.set->verts, s.positions);
        }
    }

    // Call after skin().
    void appendDraws(std::vector<ArrayDraw>& draws) const {
        for (const Set& s : sets_) {
            const bool textured = s.set->header.vertexSize == 64 && !s.set->verts.empty();
            draws.push_back(skinnedStrip(s.texture, s.positions.data(), static_cast<GLsizei>(s.indices.size()), s.indices.data(),
                                         64, textured ? &s.set->verts[0].u : nullptr));
        }
    }

private:
    struct Set {
        const qv4_vertex_prim* prim = nullptr;
        const qv4_vertex_data* set = nullptr;
        GLuint texture = 0;
        std::vector<uint32_t> indices;
        std::vector<glm::vec4> positions;
    };
    const qv4_model& model_;
    std::vector<glm::mat4> joints_, bones_, palette_, setPalette_;
    std::vector<Set> sets_;
};
