// The animated draw's CPU work for a generated actor of about 30,000 vertices and 60 joints:
// frame evaluation and skinning, as a ratio to a plain GLM loop doing the same matrix products;
// and decoding 2,000 frames, as a ratio to reading their bytes. Ratios, measured side by side.
#include <chrono>
#include <cstdio>
#include <vector>

#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV3_Loader/QV3ActorSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "benchmarks/reference/QV3ActorReference.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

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
    GlmActorFrame glmActor(actor);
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
        for (int f = 0; f < kSteps; ++f) {
            glmActor.evaluate(holder.m_pcFrames[static_cast<size_t>(f)]);
            glmActor.skin();
            for (size_t p = 0; p < actor.primitives.size(); ++p) sink += glmActor.positions(p)[0].x;
        }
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
