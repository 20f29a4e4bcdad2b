#pragma once
// The animated actor's frame with a plain GLM loop: each joint's offset from its parent's bind
// frame (translation only) times the frame's matrix, chained to the root; the set-2 matrices on
// their joints; a palette per primitive and one or four weighted matrix-vector products per vertex.
// The inverse bind matrices, parents and palette slots are found once. Its draws are the
// renderer's strips over the skinned positions.
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimSet.h"
#include "benchmarks/reference/ArrayDraw.h"

inline glm::mat4 glmFromRowMajor(const Matrix4& m) { return glm::transpose(glm::make_mat4(m.m)); }

class GlmActorFrame {
public:
    explicit GlmActorFrame(const QV3_Actor& actor) : actor_(actor) {
        const size_t n = actor.matSet1.size();
        for (size_t k = 0; k < n; ++k) {
            bind_.push_back(glmFromRowMajor(actor.matSet1[k]));
            inverseBind_.push_back(glm::inverse(bind_.back()));
            parents_.push_back(actor.parentOf(static_cast<int64_t>(k), static_cast<int64_t>(n)));
        }
        for (size_t h = 0; h < actor.matSet2.size(); ++h) {
            set2Bind_.push_back(glmFromRowMajor(actor.matSet2[h]));
            set2Joints_.push_back(actor.set2Joint(static_cast<int64_t>(h), static_cast<int64_t>(n)));
        }
        joints_.resize(n);
        set2_.resize(actor.matSet2.size());
        for (const model_primitive& prim : actor.primitives) {
            Slots s;
            s.palette.assign(256, glm::mat4(1.0f));   // a bone byte past the palette takes the identity
            for (int32_t e = 0; e < paletteSeq1(prim); ++e) s.seq1.push_back(prim.seqData1[static_cast<size_t>(e)]);
            for (int32_t e = 0; e < paletteSeq2(prim); ++e) s.seq2.push_back(prim.seqData2[static_cast<size_t>(e)]);
            slots_.push_back(s);
        }
        positions_.resize(actor.primitives.size());
        skinned_.assign(actor.primitives.size(), false);
    }

    void evaluate(const QV_AnimSet& frame) {
        const glm::mat4 identity(1.0f);
        std::fill(joints_.begin(), joints_.end(), identity);
        for (size_t k = 0; k < joints_.size(); ++k) {
            const int32_t p = parents_[k] < 0 ? -1 : parents_[k];
            glm::mat4 forward = p < 0 ? bind_[k] : inverseBind_[static_cast<size_t>(p)] * bind_[k];
            forward = glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0), forward[3]);
            const glm::mat4 anim = static_cast<int32_t>(k) < frame.m_lNumSet1 ? glmFromRowMajor(*frame.getMatrix(static_cast<int32_t>(k))) : identity;
            const glm::mat4 local = forward * anim;
            joints_[k] = p < 0 ? local : joints_[static_cast<size_t>(p)] * local;
        }
        for (size_t h = 0; h < set2_.size(); ++h)
            set2_[h] = set2Joints_[h] < 0 ? set2Bind_[h] : joints_[static_cast<size_t>(set2Joints_[h])] * set2Bind_[h];
    }

    void skin() {
        for (size_t i = 0; i < actor_.primitives.size(); ++i) {
            const model_primitive& prim = actor_.primitives[i];
            Slots& s = slots_[i];
            size_t size = 0;
            for (int16_t j : s.seq1) s.palette[size++] = entry(joints_, j);
            for (int16_t h : s.seq2) s.palette[size++] = entry(set2_, h);
            std::vector<glm::vec4>& out = positions_[i];
            out.resize(static_cast<size_t>(prim.numVerts()));
            skinned_[i] = !out.empty() && (size <= 1 || prim.vertSize == 48);
            if (!skinned_[i]) continue;
            const glm::mat4* palette = s.palette.data();
            if (size <= 1) {
                const glm::mat4 m = palette[0];   // the identity for an empty palette
                for (size_t v = 0; v < out.size(); ++v) {
                    const float* p = prim.vertSize == 48 ? prim.verts48[v].position : prim.verts32[v].position;
                    out[v] = glm::vec4(glm::vec3(m * glm::vec4(p[0], p[1], p[2], 1.0f)), 1.0f);
                }
                continue;
            }
            skinWeighted(palette, prim.verts48.data(), out.size(), out.data());
        }
    }

    // The renderer's strips over this loop's positions; call after skin().
    void appendDraws(std::vector<ArrayDraw>& draws) const {
        for (size_t i = 0; i < actor_.primitives.size(); ++i) {
            const model_primitive& prim = actor_.primitives[i];
            if (!skinned_[i] || !prim.indicesInRange) continue;
            const bool large = prim.vertSize == 48;
            ArrayDraw d = skinnedStrip(prim.texture, positions_[i].data(), static_cast<GLsizei>(prim.indices.size()),
                                       prim.indices.data(), large ? 48 : 32,
                                       large ? prim.verts48.data()->uv : prim.verts32.data()->uv);
            if (static_cast<int64_t>(i) >= actor_.dataHeader.numVertexArrays) {
                d.alphaTest = true;
                d.alphaRef = 0.6f;
            }
            draws.push_back(d);
        }
    }

    const std::vector<glm::vec4>& positions(size_t prim) const { return positions_[prim]; }

private:
    struct Slots {
        std::vector<int16_t> seq1, seq2;
        std::vector<glm::mat4> palette;   // 256 entries, the used ones first
    };
    static void skinWeighted(const glm::mat4* palette, const qv3_model_vertex* verts, size_t count, glm::vec4* out) {
        for (size_t v = 0; v < count; ++v) {
            const qv3_model_vertex& x = verts[v];
            const glm::vec4 p(x.position[0], x.position[1], x.position[2], 1.0f);
            const float w4 = 1.0f - (x.weights[0] + x.weights[1] + x.weights[2]);
            // The four weights sum to 1, so w comes out 1 but for rounding; setting it costs the
            // loop its vector form.
            out[v] = palette[x.bones[2]] * p * x.weights[0] + palette[x.bones[1]] * p * x.weights[1] +
                     palette[x.bones[0]] * p * x.weights[2] + palette[x.bones[3]] * p * w4;
        }
    }
    static const glm::mat4& entry(const std::vector<glm::mat4>& table, int16_t index) {
        static const glm::mat4 identity(1.0f);
        return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : identity;
    }

    const QV3_Actor& actor_;
    std::vector<glm::mat4> bind_, inverseBind_, set2Bind_, joints_, set2_;
    std::vector<int32_t> parents_, set2Joints_;
    std::vector<Slots> slots_;
    std::vector<std::vector<glm::vec4>> positions_;
    std::vector<bool> skinned_;
};
