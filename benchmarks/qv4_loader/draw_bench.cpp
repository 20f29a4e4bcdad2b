// The bind-pose draw of a model of about 50,000 vertices, measured side by side in one run:
// the per-frame skinning against a plain GLM loop doing the same four products per vertex, and
// the whole frame against a minimal loop drawing the same skinned arrays. Prints ratios.
#include <GL/gl.h>

#include <cstdio>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "benchmarks/qv4_loader/BenchModel.h"
#include "benchmarks/reference/QV4ModelReference.h"
#include "benchmarks/support/SideBySide.h"
#include "tests/support/GlTestContext.h"

namespace {

// The fastest of several rounds of reps runs, per run, so a busy machine's pauses count less.
double best(int rounds, int reps, const std::function<void()>& work) {
    return qvbench::bestOfRounds(rounds, {work}, reps)[0].seconds;
}

struct GlmSet {
    std::vector<glm::mat4> palette;
    const UnclearedArray<qv4_vertex>* verts;
    std::vector<glm::vec4> out;
};

} // namespace

int main() {
    askForLogFiles();   // the log files the viewer writes, as it writes them
    qvtest::GlTestContext gl(256, 256);
    if (!gl.ok()) qvbench::fail("no GL context (needs an X display)");
    const std::vector<uint8_t> bytes = qv4ModelFileBytes(benchModel());
    RecordReader in;
    in.openMemory(bytes.data(), bytes.size());
    qv4_model model;
    if (model.loadFrom(in, "bench.bin") == 0) qvbench::fail("the model did not load");
    int64_t vertices = 0;
    for (const qv4_vertex_prim& p : model.prims)
        for (const qv4_vertex_data& s : p.vertSets) vertices += static_cast<int64_t>(s.verts.size());

    // The reference's inputs: the same set palettes as GLM matrices.
    std::vector<Matrix4> palette, setPalette;
    std::vector<Vector4> positions;
    std::vector<uint32_t> indices;
    std::vector<GlmSet> glmSets;
    for (const qv4_vertex_prim& p : model.prims) {
        model.buildPalette(p, palette);
        for (const qv4_vertex_data& s : p.vertSets) {
            model.skinSet(palette, s, setPalette, positions, indices);
            GlmSet g;
            for (const Matrix4& m : setPalette) g.palette.push_back(glm::transpose(glm::make_mat4(m.m)));
            g.verts = &s.verts;
            glmSets.push_back(std::move(g));
        }
    }

    const double skin = best(5, 20, [&] {
        for (const qv4_vertex_prim& p : model.prims) {
            model.buildPalette(p, palette);
            for (const qv4_vertex_data& s : p.vertSets) model.skinSet(palette, s, setPalette, positions, indices);
        }
    });
    const double glmLoop = best(5, 20, [&] {
        for (GlmSet& g : glmSets) glmSkinQV4Set(g.palette, *g.verts, g.out);
    });

    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-30, 30, -30, 30, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    auto renderFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        model.render();
        glFinish();
    };
    const double firstFrame = best(3, 10, renderFrame);
    // The same arrays, skinned once beforehand, drawn with nothing else around them.
    struct Skinned {
        std::vector<Vector4> positions;
        std::vector<uint32_t> indices;
    };
    std::vector<Skinned> skinned;
    std::vector<ArrayDraw> draws;
    for (const qv4_vertex_prim& p : model.prims) {
        model.buildPalette(p, palette);
        for (const qv4_vertex_data& s : p.vertSets) {
            skinned.emplace_back();
            model.skinSet(palette, s, setPalette, skinned.back().positions, skinned.back().indices);
        }
    }
    size_t next = 0;
    for (const qv4_vertex_prim& p : model.prims)
        for (const qv4_vertex_data& s : p.vertSets) {
            const Skinned& k = skinned[next++];
            draws.push_back(skinnedStrip(model.glTextures[static_cast<size_t>(p.texIDs[0])], k.positions.data(),
                                         static_cast<GLsizei>(k.indices.size()), k.indices.data(), 64, &s.verts[0].u));
        }
    const double minimal = best(3, 10, [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawArrayList(draws);
        glFinish();
    });

    // Measured after the reference too, so neither gains from running second.
    const double frame = best(3, 10, renderFrame);
    std::printf("model: %ld vertices in %zu primitives\n", static_cast<long>(vertices), model.prims.size());
    std::printf("skinning per frame / plain GLM loop:          %.2f  (%.3f ms vs %.3f ms)\n", skin / glmLoop,
                skin * 1e3, glmLoop * 1e3);
    std::printf("whole frame / minimal draw of skinned arrays: %.2f  (%.3f ms vs %.3f ms)\n", std::min(frame, firstFrame) / minimal,
                std::min(frame, firstFrame) * 1e3, minimal * 1e3);
    model.release();
    return 0;
}
