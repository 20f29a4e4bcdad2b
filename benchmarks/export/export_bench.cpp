// The character export at 1x, 4x and 16x of a generated edition-3 character archive (a model of
// 60 joints whose vertices each follow four, and one animation; vertices and frames grow with the
// size): the archive read from memory, the model and its animation loaded, the glTF built and
// written to memory, against the same loads plus writing as many bytes as the export wrote into
// a new buffer. Ratios measured side by side, with the page faults of each side, and the time per
// byte at each size against the reference's.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/Export/ExportCharacter.h"
#include "QV_initial_loader/Export/GltfWriter.h"
#include "QV_initial_loader/Export/QV3Character.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLimits.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/support/SideBySide.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

using qvbench::Best;

constexpr int kJoints = 60;
constexpr int kVertices = 3000;   // at 1x
constexpr int kFrames = 240;      // at 1x
static_assert(kFrames * 16 <= kAnimMaxFrames, "the largest size's animation must be read whole");

struct Loaded {
    QV3_Actor actor;
    QV_Anim_Loader holder;
};

// The model and its one animation, from the archive's bytes; the run ends when either is cut.
void load(const std::vector<uint8_t>& bytes, int frames, int vertices, Loaded& out) {
    RecordReader in;
    in.openMemory(bytes.data(), bytes.size());
    ArcArchive archive(in, "bench.arc");
    if (out.actor.loadModel(archive, 0, ActorTextures::DecodeOnly) == 0) qvbench::fail("the generated model did not load");
    int64_t loadedVertices = 0;
    for (const model_primitive& prim : out.actor.primitives) loadedVertices += prim.numVerts();
    if (loadedVertices != vertices) qvbench::fail("%lld of %d vertices loaded", static_cast<long long>(loadedVertices), vertices);
    out.holder.m_pcActor = &out.actor;
    if (out.holder.LoadAnimIn(archive, -1, 0) <= 0 || out.holder.m_lNumFrames != frames)
        qvbench::fail("%d of %d frames loaded", out.holder.m_lNumFrames, frames);
}

} // namespace

int main() {
    askForLogFiles();   // the log files the viewer writes, as it writes them
    std::vector<GrowthPoint> growth;
    for (int scale : kGrowthScales) {
        const int vertices = kVertices * scale / 24 * 24, frames = kFrames * scale;
        const QV3ActorModel model = qv3DenseModel(9, kJoints, vertices);
        QV3ArcWriter arc;
        const std::vector<uint8_t> item = qv3ActorItemBytes(model);
        arc.addItem(item, std::max<int64_t>(static_cast<int64_t>(item.size()), 0x180000));
        const std::vector<uint8_t> anim = qv3AnimItemBytes(9, qvSwingFrames(model.parents, frames, 0.6f, {1}), model.parents);
        arc.addItem(anim, -1);
        const std::vector<uint8_t> bytes = arc.bytes();
        // What the loads read: the items, not the hole a model item is declared with.
        const size_t itemBytes = item.size() + anim.size();

        size_t written = 0;
        const auto subject = [&] {
            Loaded loaded;
            load(bytes, frames, vertices, loaded);
            RecordReader in;
            in.openMemory(bytes.data(), bytes.size());
            ExportCharacter character;
            QV3CharacterBuilder builder;
            std::string why;
            if (!builder.begin(loaded.actor, in, static_cast<int32_t>(loaded.actor.matSet1.size()), character, why))
                qvbench::fail("the export refused the model: %s", why.c_str());
            builder.addAnimation(loaded.holder, "animation", character);
            std::vector<uint8_t> glb;
            GltfFacts facts;
            if (!writeGlb(character, glb, facts, why)) qvbench::fail("the glTF writer failed: %s", why.c_str());
            written = glb.size();
            loaded.holder.m_pcActor = nullptr;
        };
        subject();
        const auto reference = [&] {
            Loaded loaded;
            load(bytes, frames, vertices, loaded);
            std::vector<uint8_t> out(written);
            std::memset(out.data(), 1, out.size());
            if (out[written / 2] != 1) qvbench::fail("the reference's bytes");
            loaded.holder.m_pcActor = nullptr;
        };
        const std::vector<Best> best = qvbench::bestOfRounds(scale == 16 ? 3 : 5, {subject, reference});
        growth.push_back({scale, static_cast<double>(itemBytes), best[0].seconds, best[1].seconds});
        std::printf("export (%dx, %zu bytes read, %zu bytes written, %d vertices, %d frames) / the same load, writing as many bytes: "
                    "%.2f (%.3f ms / %.3f ms; page faults %ld / %ld)\n",
                    scale, itemBytes, written, vertices, frames, best[0].seconds / best[1].seconds, best[0].seconds * 1e3,
                    best[1].seconds * 1e3, best[0].faults, best[1].faults);
    }
    printGrowth("the character export", growth);
    return 0;
}
