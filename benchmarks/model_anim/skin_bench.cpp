// The animated draw's CPU work for a generated actor of about 30,000 vertices and 60 joints:
// frame evaluation and skinning, as a ratio to a plain GLM loop doing the same matrix products;
// decoding 2,000 frames, as a ratio to a plain loop decoding the same records into the same
// matrices and poses and to reading their bytes; and the time per byte of the decoding and of
// the actor's load at 1x, 4x and 16x of that data. Ratios, measured side by side.
#include <chrono>
#include <cstdio>
#include <vector>

#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "QV_initial_loader/QV3_Loader/QV3ActorSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "benchmarks/reference/AnimDecodeReference.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/QV3ActorReference.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Reading the bytes through a memory reader into a new buffer, as the readers' reference.
double readingSeconds(const std::vector<uint8_t>& bytes) {
    RecordReader raw;
    raw.openMemory(bytes.data(), bytes.size());
    std::vector<uint8_t> copy(bytes.size());
    const auto start = Clock::now();
    raw.readExact(copy.data(), static_cast<int64_t>(copy.size()));
    return seconds(start, Clock::now());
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
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor;
    std::vector<uint8_t> frameBytes;
    double decode1x = 0, plain1x = 0, read1x = 0;
    std::vector<GrowthPoint> decodeGrowth;
    for (int scale : kGrowthScales) {
        const int frameCount = kFrames * scale;
        frameBytes = qvAnimFramesBytes(qvSwingFrames(model.parents, frameCount, 0.6f, {1}), model.parents);
        // Decoding against the plain loop and against reading the same bytes, in turns.
        double decode = 1e9, plain = 1e9, read = 1e9;
        PlainFrames reference;   // the last round's frames, freed when the next round's are in, as the holder's are
        for (int round = 0; round < (scale == 1 ? 5 : 3); ++round) {
            RecordReader frames;
            frames.openMemory(frameBytes.data(), frameBytes.size());
            auto t0 = Clock::now();
            const int32_t n = holder.loadAnimFrames(frames, actor.matSeq1.data(), 60, static_cast<int64_t>(frameBytes.size()), false);
            auto t1 = Clock::now();
            if (n != frameCount) {
                std::fprintf(stderr, "skin_bench: %d of %d frames decoded\n", n, frameCount);
                return 1;
            }
            auto t2 = Clock::now();
            PlainFrames fresh;
            const size_t decoded = decodeFramesPlain(frameBytes.data(), frameBytes.size(), actor.matSeq1.data(), 60, false, fresh);
            reference = std::move(fresh);
            auto t3 = Clock::now();
            if (decoded != static_cast<size_t>(frameCount) || (round == 0 && !sameFrames(holder.m_pcFrames, reference))) {
                std::fprintf(stderr, "skin_bench: the plain loop decoded other frames\n");
                return 1;
            }
            decode = std::min(decode, seconds(t0, t1));
            plain = std::min(plain, seconds(t2, t3));
            read = std::min(read, readingSeconds(frameBytes));
        }
        decodeGrowth.push_back({scale, static_cast<double>(frameBytes.size()), decode});
        std::printf("decoding %d frames (%dx, %zu bytes) / the plain decoding loop: %.2f\n", frameCount, scale,
                    frameBytes.size(), decode / plain);
        if (scale == 1) {
            decode1x = decode;
            plain1x = plain;
            read1x = read;
        }
    }
    holder.m_pcFrames.clear();
    frameBytes = qvAnimFramesBytes(qvSwingFrames(model.parents, kFrames, 0.6f, {1}), model.parents);
    RecordReader frames;
    frames.openMemory(frameBytes.data(), frameBytes.size());
    holder.loadAnimFrames(frames, actor.matSeq1.data(), 60, static_cast<int64_t>(frameBytes.size()), false);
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
    std::printf("decoding %d frames / reading their bytes: %.1f\n", kFrames, decode1x / read1x);
    std::printf("decoding: %.3f ms, plain decoding loop %.3f ms, reading %.3f ms\n", decode1x * 1e3, plain1x * 1e3,
                read1x * 1e3);
    printGrowth("edition-3 animation decoding", decodeGrowth);

    // The actor's load (textures decoded, not uploaded) against reading its bytes, at three sizes.
    std::vector<GrowthPoint> loadGrowth;
    for (int scale : kGrowthScales) {
        QV3ArcWriter bigger;
        bigger.addItem(qv3ActorItemBytes(qv3DenseModel(7, 60, 30000 * scale)), 0x180000);
        const std::vector<uint8_t> file = bigger.bytes();
        double load = 1e9, read = 1e9;
        long faults = 0;
        for (int round = 0; round < 3; ++round) {
            RecordReader in;
            in.openMemory(file.data(), file.size());
            QV3_Actor loaded;
            const long before = minorFaults();
            auto t0 = Clock::now();
            const int ok = loaded.loadModelFrom(in, "bench.arc", 0, ActorTextures::DecodeOnly);
            auto t1 = Clock::now();
            if (seconds(t0, t1) < load) faults = minorFaults() - before;
            if (!ok) {
                std::fprintf(stderr, "skin_bench: the %dx actor did not load\n", scale);
                return 1;
            }
            load = std::min(load, seconds(t0, t1));
            read = std::min(read, readingSeconds(file));
        }
        loadGrowth.push_back({scale, static_cast<double>(file.size()), load});
        std::printf("actor load (%dx, %zu bytes, %ld page faults) / reading its bytes: %.2f\n", scale, file.size(), faults,
                    load / read);
    }
    printGrowth("edition-3 actor load", loadGrowth);
    return 0;
}
