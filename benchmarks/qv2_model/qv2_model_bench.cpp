// The edition-2 model's animated pose and CPU skinning per frame, against a plain GLM loop doing
// the same products; and decoding a long ".anm" against a plain loop reading it and decoding the
// same records into the same matrices and poses, and against reading its bytes, with its time per
// byte at 1x, 4x and 16x of that file. Ratios of the best of several interleaved runs, so a
// noisy machine shifts both sides alike.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV2_Model/QV2ModelSkin.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLimits.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "benchmarks/reference/AnimDecodeReference.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/QV2ModelReference.h"
#include "benchmarks/support/SideBySide.h"
#include "tools/writers/QV2ModelFigureWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJoints = 60;
constexpr int kPrims = 100;
constexpr int kIndicesPerPrim = 300;   // 30,000 in all
constexpr int kVerts = 10000;

QV2ModelDesc generatedModel() {
    std::mt19937 random(7);
    QV2ModelDesc desc;
    QV4Skeleton& s = desc.skeleton;
    for (int j = 0; j < kJoints; ++j) {
        s.parents.push_back(j == 0 ? 255 : static_cast<uint8_t>((j - 1) / 2));
        s.joints.push_back(qv4RotationTranslation(3.0f * j, 0.2f, 1.0f, 0.1f, 0.5f * j, 1.0f * j, -50.0f));
    }
    for (int b = 0; b < 20; ++b) {
        s.bones.push_back(qv4Translation(0, 1, 0));
        s.boneJoints.push_back(static_cast<uint8_t>(b * 3));
    }
    s.texSetIDs = {1};
    s.texIDMapping = {0, 0};
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    std::uniform_int_distribution<int> slot(0, 5);
    for (int v = 0; v < kVerts; ++v) {
        QV2LargeVertexDesc vertex;
        for (float& p : vertex.position) p = coordinate(random);
        const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
        for (int k = 0; k < 4; ++k) {
            vertex.weights[k] = w[k];
            vertex.palette[k] = static_cast<uint8_t>(slot(random));
        }
        desc.largeVerts.push_back(vertex);
    }
    std::uniform_int_distribution<int> index(0, kVerts - 1);
    std::uniform_int_distribution<int> joint(0, kJoints - 1);
    std::uniform_int_distribution<int> bone(0, 19);
    for (int p = 0; p < kPrims; ++p) {
        QV2LargePrimDesc prim;
        for (int k = 0; k < 4; ++k) prim.seqData1.push_back(static_cast<int16_t>(joint(random)));
        for (int k = 0; k < 2; ++k) prim.seqData2.push_back(static_cast<int16_t>(bone(random)));
        prim.startIndex = p * kIndicesPerPrim;
        prim.numIndex = kIndicesPerPrim;
        for (int i = 0; i < kIndicesPerPrim; ++i) desc.largeIndices.push_back(static_cast<int16_t>(index(random)));
        desc.largePrims.push_back(prim);
    }
    return desc;
}

using qvbench::Best;

constexpr int kFrames = 1000;
static_assert(kFrames * 16 <= kAnimMaxFrames, "the decoding's largest size must fit the frames an animation keeps");

// The fastest of interleaved rounds of both sides.
struct Sides {
    Best ours, reference;
    // The ratio of their times, with the times and the page faults of each side.
    std::string text() const {
        char text[160];
        std::snprintf(text, sizeof text, "%.2f (%.3f ms / %.3f ms; page faults %ld / %ld)", ours.seconds / reference.seconds,
                      ours.seconds * 1e3, reference.seconds * 1e3, ours.faults, reference.faults);
        return text;
    }
};

Sides sideBySide(const std::function<void()>& ours, const std::function<void()>& reference, int rounds) {
    const std::vector<Best> best = qvbench::bestOfRounds(rounds, {ours, reference});
    return {best[0], best[1]};
}

} // namespace

int main() {
    askForLogFiles();   // the log files the viewer writes, as it writes them
    keepFreedMemoryForNextLoads();   // as the viewer's start does
    const fs::path dir = fs::temp_directory_path() / "qv2_model_bench";
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);   // the log files go there
    const fs::path modelPath = dir / "generated.mdl";
    writeFileBytes(modelPath.string(), qv2ModelFileBytes(generatedModel()));
    qv2_model model(modelPath.c_str());
    if (!model.m_bLoaded) qvbench::fail("the generated model did not load");

    // One animation frame: every joint turned a little.
    std::vector<Matrix4> anim(kJoints);
    for (int j = 0; j < kJoints; ++j) axisAngleToMatrix(2.0f * j, Vector3(1, 0.5f, 0), anim[static_cast<size_t>(j)]);
    model.m_bAnimLoaded = 1;
    model.m_pcAnimMat = anim.data();
    model.m_lNumAnimMat = kJoints;

    QV2Pose pose;
    std::vector<Matrix4> palette;
    std::vector<qv2_large_vertex> unpacked;
    std::vector<Vector4> skinned;
    float sink = 0;
    auto ours = [&] {
        composeQV2Pose(model, pose, false, false);
        for (const qv2_vertex_data_long& prim : model.m_largeSet.m_pPrims) {
            buildQV2Palette(model, prim, pose, palette);
            skinQV2LargePrimitive(model, prim, palette, unpacked, skinned, false, false);
            sink += skinned[0].x;
        }
    };

    // The same products through GLM: the chain, the palettes and four weighted transforms per
    // unpacked vertex.
    GlmQV2Model glmModel(model);
    std::vector<qv2_large_vertex> glmUnpacked;
    std::vector<glm::vec4> glmSkinned;
    auto reference = [&] {
        glmModel.pose();
        for (const qv2_vertex_data_long& prim : model.m_largeSet.m_pPrims) {
            glmModel.skin(prim, glmSkinned, &glmUnpacked);
            sink += glmSkinned[0].x;
        }
    };
    std::printf("skinning and chain per frame (%d indices, %d joints) / the GLM loop: %s\n", kPrims * kIndicesPerPrim,
                kJoints, sideBySide(ours, reference, 15).text().c_str());

    // Decoding a 1,000-frame animation of the sample figure against the plain loop and against
    // reading its bytes; then 4 and 16 times as many frames.
    QV2FigureOptions options;
    options.texSetIDs = {1};
    const fs::path figurePath = dir / "figure.mdl";
    const fs::path animPath = dir / "figure.anm";
    writeFileBytes(figurePath.string(), qv2ModelFileBytes(qv2FigureModel(options)));
    qv2_model figure(figurePath.c_str());
    const QV2AnimSource source = qv2AnimSource(&figure);
    const std::vector<uint8_t> parents = animParents(source.hierarchy, source.hierarchyCount, source.numJoints);
    std::vector<GrowthPoint> growth;
    for (int scale : kGrowthScales) {
        const int32_t frames = kFrames * scale;
        writeFileBytes(animPath.string(), qv2FigureAnimation(qv2FigureWalk(frames, 30.0f)));
        auto decode = [&] {
            const int32_t n = figure.loadAnim(&g_animLoader, animPath.c_str());
            if (n != frames) qvbench::fail("%d of %d frames of the .anm decoded", n, frames);
        };
        std::vector<uint8_t> bytes(static_cast<size_t>(fs::file_size(animPath)));
        auto read = [&] {
            RecordReader in;
            if (!in.open(animPath.c_str()) || in.readBytes(bytes.data(), static_cast<int64_t>(bytes.size())) != static_cast<int64_t>(bytes.size()))
                qvbench::fail("the .anm could not be read");
            sink += bytes[0];
        };
        PlainFrames plain;   // the last turn's frames, freed when the next turn's are in, as the holder's are
        auto plainDecode = [&] {
            read();
            PlainFrames fresh;
            if (decodeFramesPlain(bytes.data(), bytes.size(), parents.data(), source.numJoints, true, fresh) !=
                static_cast<size_t>(frames))
                qvbench::fail("the plain loop did not decode the %d frames", frames);
            plain = std::move(fresh);
        };
        decode();
        plainDecode();
        if (!sameFrames(g_animLoader.m_pcFrames, plain)) qvbench::fail("the plain loop decoded other frames");
        const Sides decoding = sideBySide(decode, plainDecode, scale == 1 ? 15 : 6);
        std::printf("decoding a %d-frame .anm (%dx, %zu bytes) / the plain loop reading and decoding it: %s\n", frames,
                    scale, bytes.size(), decoding.text().c_str());
        growth.push_back({scale, static_cast<double>(bytes.size()), decoding.ours.seconds, decoding.reference.seconds});
        if (scale == 1) {
            std::printf("decoding a 1,000-frame .anm / reading its bytes: %s\n", sideBySide(decode, read, 15).text().c_str());
            // The same frames through a reader over the bytes in memory: no seek reaches the file.
            auto fromMemory = [&] {
                read();
                RecordReader in;
                in.openMemory(bytes.data(), bytes.size());
                if (g_animLoader.loadAnimFrames(in, parents.data(), source.numJoints, static_cast<int64_t>(bytes.size()), true) != frames)
                    qvbench::fail("the %d frames did not decode from memory", frames);
            };
            std::printf("the same, read whole and decoded from memory / the plain loop: %s\n",
                        sideBySide(fromMemory, plainDecode, 15).text().c_str());
        }
    }
    printGrowth("edition-2 animation decoding", growth);
    figure.releaseData();
    fs::current_path(previous);
    fs::remove_all(dir);
    return sink == 12345.0f ? 2 : 0;
}
