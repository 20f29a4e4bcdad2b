// The animated draw's CPU work for a generated actor of about 30,000 vertices and 60 joints:
// frame evaluation and skinning, as a ratio to a plain GLM loop doing the same matrix products;
// decoding 1,000 frames, as a ratio to a plain loop decoding the same records into the same
// matrices and poses and to reading their bytes; the time per byte of the decoding at 1x, 4x and
// 16x of that data (16,000 frames, within the 18,000 an animation keeps); and the actor's load
// at 1x, 4x, 16x and 64x against reading its bytes, its first load at each size beside its
// repeated loads. Ratios, measured side by side, with the page faults of each side; the
// allocator keeps freed memory as the viewer's start sets it.
#include <cstdio>
#include <memory>
#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLimits.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "benchmarks/reference/AnimDecodeReference.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/QV3ActorReference.h"
#include "benchmarks/support/SideBySide.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

using qvbench::Best;

constexpr int kFrames = 1000;
constexpr int kActorScales[] = {1, 4, 16, 64};
static_assert(kFrames * 16 <= kAnimMaxFrames, "the decoding's largest size must fit the frames an animation keeps");

// Reading the bytes through a memory reader into a new buffer of their size, as the readers'
// reference: the buffer is allocated (not cleared) inside the timing, as the loads allocate.
void readIntoNewBuffer(const std::vector<uint8_t>& bytes) {
    RecordReader raw;
    raw.openMemory(bytes.data(), bytes.size());
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    if (!raw.readExact(copy.get(), static_cast<int64_t>(bytes.size()))) qvbench::fail("the reference's read was short");
}

void printSides(const char* what, const Best& subject, const Best& reference) {
    std::printf("%s: %.2f (%.3f ms / %.3f ms; page faults %ld / %ld)\n", what, subject.seconds / reference.seconds,
                subject.seconds * 1e3, reference.seconds * 1e3, subject.faults, reference.faults);
}

} // namespace

int main() {
    keepFreedMemoryForNextLoads();   // as the viewer's start does
    const QV3ActorModel model = qv3DenseModel(7, 60, 30000);
    QV3ArcWriter arc;
    arc.addItem(qv3ActorItemBytes(model), 0x180000);
    const std::vector<uint8_t> bytes = arc.bytes();
    RecordReader in;
    in.openMemory(bytes.data(), bytes.size());
    QV3_Actor actor;
    if (!actor.loadModelFrom(in, "bench.arc", 0, ActorTextures::DecodeOnly)) qvbench::fail("the generated actor did not load");

    QV_Anim_Loader holder;
    holder.m_pcActor = &actor;
    std::vector<uint8_t> frameBytes;
    Best decode1x, plain1x, read1x;
    std::vector<GrowthPoint> decodeGrowth;
    for (int scale : kGrowthScales) {
        const int frameCount = kFrames * scale;
        frameBytes = qvAnimFramesBytes(qvSwingFrames(model.parents, frameCount, 0.6f, {1}), model.parents);
        PlainFrames reference;   // the last round's frames, freed when the next round's are in, as the holder's are
        const auto decode = [&] {
            RecordReader frames;
            frames.openMemory(frameBytes.data(), frameBytes.size());
            const int32_t n = holder.loadAnimFrames(frames, actor.matSeq1.data(), 60, static_cast<int64_t>(frameBytes.size()), false);
            if (n != frameCount) qvbench::fail("%d of %d frames decoded", n, frameCount);
        };
        const auto plain = [&] {
            PlainFrames fresh;
            const size_t decoded = decodeFramesPlain(frameBytes.data(), frameBytes.size(), actor.matSeq1.data(), 60, false, fresh);
            if (decoded != static_cast<size_t>(frameCount)) qvbench::fail("the plain loop decoded %zu of %d frames", decoded, frameCount);
            reference = std::move(fresh);
        };
        const std::vector<Best> best =
            qvbench::bestOfRounds(scale == 1 ? 5 : 3, {decode, plain, [&] { readIntoNewBuffer(frameBytes); }});
        if (!sameFrames(holder.m_pcFrames, reference)) qvbench::fail("the plain loop decoded other frames");
        decodeGrowth.push_back({scale, static_cast<double>(frameBytes.size()), best[0].seconds, best[1].seconds});
        char what[160];
        std::snprintf(what, sizeof what, "decoding %d frames (%dx, %zu bytes) / the plain decoding loop", frameCount, scale,
                      frameBytes.size());
        printSides(what, best[0], best[1]);
        if (scale == 1) {
            decode1x = best[0];
            plain1x = best[1];
            read1x = best[2];
        }
    }
    holder.m_pcFrames.clear();
    frameBytes = qvAnimFramesBytes(qvSwingFrames(model.parents, kFrames, 0.6f, {1}), model.parents);
    RecordReader frames;
    frames.openMemory(frameBytes.data(), frameBytes.size());
    if (holder.loadAnimFrames(frames, actor.matSeq1.data(), 60, static_cast<int64_t>(frameBytes.size()), false) != kFrames)
        qvbench::fail("the skinning's %d frames did not decode", kFrames);
    holder.m_lNumFrames = kFrames;

    // Evaluation and skinning per frame against the GLM loop.
    GlmActorFrame glmActor(actor);
    std::vector<Matrix4> palette;
    std::vector<Vector4> positions;
    animTestMode = 4;
    float sink = 0;
    const int kSteps = 40;
    const std::vector<Best> skinning = qvbench::bestOfRounds(5, {
        [&] {
            for (int f = 0; f < kSteps; ++f) {
                holder.setFrame(f);
                for (const model_primitive& prim : actor.primitives) {
                    palette.assign(prim.seqData1.size(), Matrix4());
                    for (size_t e = 0; e < prim.seqData1.size(); ++e) palette[e] = holder.m_pcDispMat[static_cast<size_t>(prim.seqData1[e])];
                    skinPrimitive(prim, palette, positions, false);
                    sink += positions[0].x;
                }
            }
        },
        [&] {
            for (int f = 0; f < kSteps; ++f) {
                glmActor.evaluate(holder.m_pcFrames[static_cast<size_t>(f)]);
                glmActor.skin();
                for (size_t p = 0; p < actor.primitives.size(); ++p) sink += glmActor.positions(p)[0].x;
            }
        }});
    size_t vertices = 0;
    for (const model_primitive& prim : actor.primitives) vertices += prim.verts48.size();
    std::printf("actor: %zu vertices, %zu joints, %d frames (checksum %g)\n", vertices, actor.matSet1.size(), kFrames,
                static_cast<double>(sink));
    std::printf("evaluation and skinning per frame / GLM loop: %.2f\n", skinning[0].seconds / skinning[1].seconds);
    std::printf("decoding %d frames / reading their bytes: %.1f\n", kFrames, decode1x.seconds / read1x.seconds);
    std::printf("decoding: %.3f ms, plain decoding loop %.3f ms, reading %.3f ms\n", decode1x.seconds * 1e3,
                plain1x.seconds * 1e3, read1x.seconds * 1e3);
    printGrowth("edition-3 animation decoding", decodeGrowth);

    // The actor's load (textures decoded, not uploaded) against reading its bytes into a new
    // buffer. Each load's actor is released before the next round, as a SHIFT step releases it.
    std::vector<GrowthPoint> loadGrowth;
    for (int scale : kActorScales) {
        const QV3ActorModel written = qv3DenseModel(7, 60, 30000 * scale);
        QV3ArcWriter bigger;
        bigger.addItem(qv3ActorItemBytes(written), 0x180000);
        const std::vector<uint8_t> file = bigger.bytes();
        const auto load = [&] {
            RecordReader reader;
            reader.openMemory(file.data(), file.size());
            QV3_Actor loaded;
            if (!loaded.loadModelFrom(reader, "bench.arc", 0, ActorTextures::DecodeOnly)) qvbench::fail("the %dx actor did not load", scale);
            if (loaded.primitives.size() != 1 || loaded.primitives[0].verts48.size() != written.primitives[0].vertices.size())
                qvbench::fail("the %dx actor loaded other vertices", scale);
        };
        Best first;
        qvbench::timeRound(first, load);
        const std::vector<Best> best = qvbench::bestOfRounds(3, {load, [&] { readIntoNewBuffer(file); }});
        if (scale <= 16) loadGrowth.push_back({scale, static_cast<double>(file.size()), best[0].seconds, best[1].seconds});
        char what[160];
        std::snprintf(what, sizeof what, "actor load (%dx, %zu bytes) / reading its bytes", scale, file.size());
        printSides(what, best[0], best[1]);
        std::printf("actor load (%dx), first load / a repeated load: %.2f (%.3f ms / %.3f ms; page faults %ld / %ld)\n", scale,
                    first.seconds / best[0].seconds, first.seconds * 1e3, best[0].seconds * 1e3, first.faults, best[0].faults);
    }
    printGrowth("edition-3 actor load", loadGrowth);
    return 0;
}
