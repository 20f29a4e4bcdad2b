// The bind-pose draw of a model of about 50,000 vertices, measured side by side in one run:
// the per-frame skinning against a plain GLM loop doing the same four products per vertex, and
// the whole frame against a minimal loop drawing the same skinned arrays. Prints ratios.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "benchmarks/qv4_loader/BenchModel.h"
#include "tests/support/GlTestContext.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The fastest of several rounds, so a busy machine's pauses count less.
template <class F>
double best(int rounds, int reps, F work) {
    double fastest = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < reps; ++i) work();
        fastest = std::min(fastest, seconds(start) / reps);
    }
    return fastest;
}

struct GlmSet {
    std::vector<glm::mat4> palette;
    std::vector<qv4_vertex> verts;
    std::vector<glm::vec4> out;
};

} // namespace

int main() {
    qvtest::GlTestContext gl(256, 256);
    if (!gl.ok()) {
        std::fputs("qv4_draw_bench: no GL context (needs an X display)\n", stderr);
        return 1;
    }
    const std::vector<uint8_t> bytes = qv4ModelFileBytes(benchModel());
    RecordReader in;
    in.openMemory(bytes.data(), bytes.size());
    qv4_model model;
    if (model.loadFrom(in, "bench.bin") == 0) return 1;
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
            g.verts = s.verts;
            g.out.resize(s.verts.size());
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
        for (GlmSet& g : glmSets)
            for (size_t i = 0; i < g.verts.size(); ++i) {
                const qv4_vertex& v = g.verts[i];
                const glm::vec4 p(v.position[0], v.position[1], v.position[2], 1.0f);
                glm::vec4 sum(0.0f);
                for (int b = 0; b < 4; ++b)
                    sum += v.weights[b] * (g.palette[static_cast<int>((v.selectors[b] - 34.0f) / 3.0f)] * p);
                g.out[i] = glm::vec4(glm::vec3(sum), 1.0f);
            }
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
    struct Drawn {
        std::vector<Vector4> positions;
        std::vector<uint32_t> indices;
        const qv4_vertex* verts;
        GLuint texture;
    };
    std::vector<Drawn> drawn;
    for (const qv4_vertex_prim& p : model.prims) {
        model.buildPalette(p, palette);
        for (const qv4_vertex_data& s : p.vertSets) {
            Drawn d;
            model.skinSet(palette, s, setPalette, d.positions, d.indices);
            d.verts = s.verts.data();
            d.texture = model.glTextures[static_cast<size_t>(p.texIDs[0])];
            drawn.push_back(std::move(d));
        }
    }
    const double minimal = best(3, 10, [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (const Drawn& d : drawn) {
            glBindTexture(GL_TEXTURE_2D, d.texture);
            glVertexPointer(4, GL_FLOAT, 16, d.positions.data());
            glTexCoordPointer(2, GL_FLOAT, 64, &d.verts[0].u);
            glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(d.indices.size()), GL_UNSIGNED_INT, d.indices.data());
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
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
