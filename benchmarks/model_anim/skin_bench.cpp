// The animated draw's CPU work for a generated actor of about 30,000 vertices and 60 joints:
// frame evaluation and skinning, as a ratio to a plain GLM loop doing the same matrix products;
// and decoding 2,000 frames, as a ratio to reading their bytes. Ratios, measured side by side.
#include <chrono>
#include <cstdio>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV3_Loader/QV3ActorSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/Viewer/ViewerState.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

glm::mat4 toGlm(const Matrix4& m) { return glm::transpose(glm::make_mat4(m.m)); }

// The same evaluation and skinning with GLM: offsets from the bind matrices, the chain of
// products, the palette, and four weighted matrix-vector products per vertex.
float glmFrame(const QV3_Actor& actor, const QV_AnimSet& frame, const std::vector<glm::mat4>& inverseBind,
               std::vector<glm::mat4>& d, std::vector<glm::vec4>& out) {
    const size_t n = actor.matSet1.size();
    for (size_t k = 0; k < n; ++k) {
        const int p = actor.matSeq1[k] == 0xFF ? -1 : actor.matSeq1[k];
        const glm::mat4 bind = toGlm(actor.matSet1[k]);
        glm::mat4 forward = p < 0 ? bind : inverseBind[static_cast<size_t>(p)] * bind;
        forward = glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0), forward[3]);
        const glm::mat4 local = forward * toGlm(frame.m_pcSet1Mat[k]);
        d[k] = p < 0 ? local : d[static_cast<size_t>(p)] * local;
    }
    float sum = 0;
    for (const model_primitive& prim : actor.primitives) {
        std::vector<glm::mat4> palette;
        for (int16_t j : prim.seqData1) palette.push_back(d[static_cast<size_t>(j)]);
        out.resize(prim.verts48.size());
        for (size_t v = 0; v < prim.verts48.size(); ++v) {
            const qv3_model_vertex& x = prim.verts48[v];
            const glm::vec4 p(x.position[0], x.position[1], x.position[2], 1.0f);
            const float w4 = 1.0f - (x.weights[0] + x.weights[1] + x.weights[2]);
            out[v] = palette[x.bones[2]] * p * x.weights[0] + palette[x.bones[1]] * p * x.weights[1] +
                     palette[x.bones[0]] * p * x.weights[2] + palette[x.bones[3]] * p * w4;
        }
        sum += out[0].x;
    }
    return sum;
}

} // namespace

int main() {
    const QV3ActorModel model = qv3DenseModel(7, 60, 30000);
    QV3ArcWriter arc;
    arc.addItem(qv3ActorItemBytes(model), 0x180000);
    const std::vector<uint8_t> bytes = arc.bytes();
    RecordReader in;
    in.openMemory(bytes.data(), bytes.size());
    QV3_Actor actor;
    if (!actor.loadModelFrom(in, "bench.arc", 0, ActorTextures::DecodeOnly)) {
        std::fprintf(stderr, "skin_bench: the generated actor did not load\n");
        return 1;
    }

    const int kFrames = 2000;
    const std::vector<uint8_t> frameBytes = qvAnimFramesBytes(qvSwingFrames(model.parents, kFrames, 0.6f, {1}), model.parents);

    // Decoding against reading the same bytes.
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor;
    double decode = 1e9, read = 1e9;
    for (int round = 0; round < 5; ++round) {
        RecordReader frames;
        frames.openMemory(frameBytes.data(), frameBytes.size());
        auto t0 = Clock::now();
        const int32_t n = holder.loadAnimFrames(frames, actor.matSeq1.data(), 60, static_cast<int64_t>(frameBytes.size()), false);
        auto t1 = Clock::now();
        if (n != kFrames) {
            std::fprintf(stderr, "skin_bench: %d of %d frames decoded\n", n, kFrames);
            return 1;
        }
        RecordReader raw;
        raw.openMemory(frameBytes.data(), frameBytes.size());
        std::vector<uint8_t> copy(frameBytes.size());
        auto t2 = Clock::now();
        raw.readExact(copy.data(), static_cast<int64_t>(copy.size()));
        auto t3 = Clock::now();
        decode = std::min(decode, seconds(t0, t1));
        read = std::min(read, seconds(t2, t3));
    }
    holder.m_lNumFrames = kFrames;

    // Evaluation and skinning per frame against the GLM loop.
    std::vector<glm::mat4> inverseBind;
    for (const Matrix4& b : actor.matSet1) inverseBind.push_back(glm::inverse(toGlm(b)));
    std::vector<glm::mat4> d(actor.matSet1.size());
    std::vector<glm::vec4> glmOut;
    std::vector<Matrix4> palette;
    std::vector<Vector4> positions;
    animTestMode = 4;
    double ours = 1e9, reference = 1e9;
    float sink = 0;
    const int kSteps = 40;
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        for (int f = 0; f < kSteps; ++f) {
            holder.setFrame(f);
            for (const model_primitive& prim : actor.primitives) {
                palette.assign(prim.seqData1.size(), Matrix4());
                for (size_t e = 0; e < prim.seqData1.size(); ++e) palette[e] = holder.m_pcDispMat[static_cast<size_t>(prim.seqData1[e])];
                skinPrimitive(prim, palette, positions, false);
                sink += positions[0].x;
            }
        }
        auto t1 = Clock::now();
        for (int f = 0; f < kSteps; ++f) sink += glmFrame(actor, holder.m_pcFrames[static_cast<size_t>(f)], inverseBind, d, glmOut);
        auto t2 = Clock::now();
        ours = std::min(ours, seconds(t0, t1));
        reference = std::min(reference, seconds(t1, t2));
    }
    size_t vertices = 0;
    for (const model_primitive& prim : actor.primitives) vertices += prim.verts48.size();
    std::printf("actor: %zu vertices, %zu joints, %d frames (checksum %g)\n", vertices, actor.matSet1.size(), kFrames,
                static_cast<double>(sink));
    std::printf("evaluation and skinning per frame / GLM loop: %.2f\n", ours / reference);
    std::printf("decoding %d frames / reading their bytes: %.1f\n", kFrames, decode / read);
    return 0;
}
