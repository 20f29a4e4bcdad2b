// Edition-3 level samples: "bgaa.arc", rooms to fly through (16- and 32-bit textures, shared
// texture-only items, alpha-tested and blended surfaces, transformed columns), "bgcc.arc" with
// rooms side by side, and the archive directory "arc.arc" listing them. Scene items are declared
// above 1 MiB, as the scans want, and written sparsely.
#include <string>
#include <vector>

#include "tools/sample_data/SampleTree.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV3ArcDirectoryWriter.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QV3SceneWriter.h"
#include "tools/writers/QV3TextureBatchWriter.h"

namespace {

constexpr int64_t kSceneItemSize = 0x100000 + 0x4000;

struct P3 {
    float x, y, z;
};

// A rectangle from its corners a (u 0, v 0), b (u r, v 0), c (u 0, v r), d (u r, v r).
std::vector<QV3SceneVertex> quad(P3 a, P3 b, P3 c, P3 d, float r = 1.0f) {
    return {{a.x, a.y, a.z, 0, 0}, {b.x, b.y, b.z, r, 0}, {c.x, c.y, c.z, 0, r}, {d.x, d.y, d.z, r, r}};
}

QV3ScenePrim prim(std::vector<QV3SceneVertex> verts, QV3SceneTexSelect tex) {
    QV3ScenePrim p;
    p.tex = tex;
    p.verts = std::move(verts);
    return p;
}

QV3SceneTexSelect local(int32_t n) { return {3, n, 1}; }

// Scene y grows downwards and z away from the viewer once drawn, so the floor is at y 0, walls
// rise to negative y and the room runs towards negative z.
QV3Scene room(int variant, float width, float depth) {
    QV3Scene scene;
    const uint8_t tint = static_cast<uint8_t>(60 * variant);
    const uint8_t floorA[4] = {static_cast<uint8_t>(200 - tint), 180, static_cast<uint8_t>(90 + tint), 255};
    const uint8_t floorB[4] = {60, 70, static_cast<uint8_t>(80 + tint), 255};
    QV3TexImage bars = qv3CheckerTexture16(64, 64, 8, qv3Pixel16(40, 200, 60, true), qv3Pixel16(0, 0, 0, false));
    bars.gapBeforePixels = true;
    QV3TexImage wall = qv3CheckerTexture16(64, 64, 16, qv3Pixel16(180, 90, 60, true),
                                           qv3Pixel16(150, 70, static_cast<uint8_t>(50 + tint), true));
    wall.endFiller = 16;
    scene.localTextures = {
        qv3CheckerTexture32(64, 64, 8, floorA, floorB),                 // 0 floor
        wall,                                                            // 1 walls, 16-bit
        bars,                                                            // 2 fence, 16-bit with alpha bit
        qv3UniformTexture32(8, 8, 255, 160, 60, 110),                    // 3 window, blended
        qv3UniformTexture32(8, 8, 40, static_cast<uint8_t>(40 + tint), 220, 255),   // 4 even columns
        qv3UniformTexture32(8, 8, 220, 200, 40, 255),                    // 5 odd columns
    };
    const float w = width / 2, h = 60, d = -depth;
    scene.prims.push_back(prim(quad({-w, 0, 0}, {w, 0, 0}, {-w, 0, d}, {w, 0, d}, 8), local(0)));
    // The second primitive's lower corner is where the camera starts.
    scene.prims.push_back(prim(quad({0, -15, 40}, {0.5f, -15, 40}, {0, -14.5f, 40}, {0.5f, -14.5f, 40}), local(0)));
    scene.prims.push_back(prim(quad({-w, 0, 0}, {-w, 0, d}, {-w, -h, 0}, {-w, -h, d}, 4), local(1)));
    scene.prims.push_back(prim(quad({w, 0, 0}, {w, 0, d}, {w, -h, 0}, {w, -h, d}, 4), local(1)));
    // The far wall and a sign come from texture-only items shared by every scene.
    scene.prims.push_back(prim(quad({-w, 0, d}, {w, 0, d}, {-w, -h, d}, {w, -h, d}, 2), {1, variant % 3, 1}));
    scene.prims.push_back(prim(quad({-20, -30, d + 1}, {20, -30, d + 1}, {-20, -50, d + 1}, {20, -50, d + 1}), {2, 0, 1}));
    // A fence whose transparent texels the alpha test drops.
    QV3ScenePrim fence = prim(quad({-w, 0, d / 2}, {w, 0, d / 2}, {-w, -25, d / 2}, {w, -25, d / 2}, 4), local(2));
    fence.renderFlag2 = 0x30000;
    scene.prims.push_back(fence);
    // A blended window, then the state back to no alpha test.
    QV3ScenePrim window = prim(quad({-30, -10, d / 4}, {30, -10, d / 4}, {-30, -45, d / 4}, {30, -45, d / 4}), local(3));
    window.renderFlag2 = 0x20000;
    window.blend = true;
    scene.prims.push_back(window);
    // A pedestal without stored pixels: the checkerboard.
    scene.prims.push_back(prim(quad({-10, -1, d / 3}, {10, -1, d / 3}, {-10, -12, d / 3}, {10, -12, d / 3}),
                               {3, 0, 0}));
    // Columns under transforms 2 (even) and 3 (odd): F7 or F8 alone shows one set.
    scene.transforms = {qv3SceneTranslation(2, -w / 2, 0, d * 0.7f), qv3SceneTranslation(3, w / 2, 0, d * 0.7f)};
    for (int32_t n : {2, 3}) {
        QV3ScenePrim column = prim(quad({-8, 0, 0}, {8, 0, 0}, {-8, -h, 0}, {8, -h, 0}), local(n + 2));
        column.transformNum = n;
        scene.prims.push_back(column);
    }
    scene.transSet = true;
    return scene;
}

// Texture-only items: three shared textures, and a single sign texture.
std::vector<uint8_t> sharedTextures() {
    return qv3TexBatchBytes({qv3CheckerTexture16(64, 64, 32, qv3Pixel16(90, 90, 200, true), qv3Pixel16(60, 60, 150, true)),
                             qv3UniformTexture32(16, 16, 90, 200, 90, 255),
                             qv3CheckerTexture16(64, 64, 4, qv3Pixel16(230, 230, 230, true), qv3Pixel16(40, 40, 40, true))});
}

std::vector<uint8_t> signTexture() {
    const uint8_t a[4] = {0, 220, 255, 255}, b[4] = {30, 30, 30, 255};
    return qv3TexBatchBytes({qv3CheckerTexture32(32, 16, 4, a, b)});
}

QV3ArcWriter rooms(int scenes, float width, float depth, float spacing) {
    QV3ArcWriter arc;
    arc.addItem(sharedTextures(), 0x10000);
    for (int i = 0; i < scenes; ++i) {
        QV3Scene scene = room(i, width, depth);
        scene.baseMatrix[12] = spacing * static_cast<float>(i);
        arc.addItem(qv3SceneBytes(scene), kSceneItemSize);
    }
    arc.addItem(signTexture());
    return arc;
}

} // namespace

QV3ArcWriter qv3SampleSceneArchive(const std::string& name) {
    return name == "bgcc.arc" ? rooms(4, 120, 200, 160) : rooms(3, 200, 400, 0);
}

bool writeQV3SceneSamples(const std::string& editionDir) {
    const std::vector<QV3ArcDirSection> directory = {
        {"bg", {{"bgaa.arc", 1, 3}, {"bgcc.arc", 1, 4}}},
        {"chr", {{"chrpl.arc", 51, 1}}},
    };
    return qv3SampleSceneArchive("bgaa.arc").writeSparse(editionDir + "bgaa.arc") &&
           qv3SampleSceneArchive("bgcc.arc").writeSparse(editionDir + "bgcc.arc") &&
           writeFileBytes(editionDir + "arc.arc", gzipBytes(qv3ArcDirectoryBytes(directory)));
}
