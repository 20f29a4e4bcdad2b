// Seeds for the edition-3 archive index, scene and archive directory targets.
#include <initializer_list>

#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/QV3ArcDirectoryWriter.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QV3SceneWriter.h"
#include "tools/writers/QV3TextureBatchWriter.h"

namespace {

// A scene with a local 16-bit and 32-bit texture, state headers, a transform, a checkerboard
// and selectors into texture-only items.
QV3Scene seedScene() {
    QV3Scene scene;
    QV3TexImage gapped = qv3UniformTexture16(4, 4, 0x8000 | 0x7C00);
    gapped.gapBeforePixels = true;
    scene.localTextures = {qv3UniformTexture32(4, 4, 1, 2, 3, 255), gapped};
    scene.transforms = {qv3SceneTranslation(2, 1, 2, 3)};
    scene.transSet = true;
    const QV3SceneTexSelect selects[] = {{3, 0, 1}, {3, 1, 1}, {1, 1, 1}, {2, 0, 1}, {3, 0, 0}, {1, -1, 1}};
    int n = 0;
    for (const QV3SceneTexSelect& s : selects) {
        QV3ScenePrim p;
        p.tex = s;
        p.renderFlag2 = n % 2 ? 0x30000 : 0x10000;
        if (n == 2) p.shaderNum = 0;
        p.transformNum = n == 3 ? 2 : 0;
        p.blend = n == 4;
        p.verts = qv3SceneQuad(0, 0, 1, 1, static_cast<float>(n++));
        scene.prims.push_back(p);
    }
    return scene;
}

// Texture-only items searched from the first record of at least 64 KiB.
QV3ArcWriter seedArchive() {
    QV3ArcWriter arc;
    arc.addItem(qv3TexBatchBytes({qv3UniformTexture32(2, 2, 9, 9, 9, 255), qv3UniformTexture16(2, 2, 0xFFFF)}));
    arc.addItem(qv3SceneBytes(seedScene()));
    arc.addItem(qv3TexBatchBytes({qv3UniformTexture32(2, 2, 5, 5, 5, 255)}));
    arc.setRecord(0, static_cast<int32_t>(arc.itemOffset(0)), 0x10000);
    // Declared above 1 MiB, as the smallest-scene scan wants; the file ends with its bytes.
    arc.setRecord(1, static_cast<int32_t>(arc.itemOffset(1)), 0x100010);
    return arc;
}

// The targets read an options byte (o_debug, the draw switches) in front of the file.
FuzzSeedList withOptions(const FuzzSeedList& files, std::initializer_list<uint8_t> options) {
    FuzzSeedList seeds;
    for (uint8_t option : options) {
        for (const std::vector<uint8_t>& file : files) {
            std::vector<uint8_t> seed = {option};
            seed.insert(seed.end(), file.begin(), file.end());
            seeds.push_back(std::move(seed));
        }
    }
    return seeds;
}

} // namespace

FuzzSeedList qv3ArcIndexFuzzSeeds() {
    QV3ArcWriter arc;
    arc.addItem(std::vector<uint8_t>(8, 1));
    arc.addEmpty();
    arc.addItem(std::vector<uint8_t>(4, 2));
    return withOptions({arc.bytes(), seedArchive().indexBytes()}, {0});
}

FuzzSeedList qv3SceneFuzzSeeds() {
    QV3Scene start = seedScene();
    start.countBy = QV3TransformCount::SceneStart;
    QV3ArcWriter second;
    second.addItem(qv3SceneBytes(start));
    // Both switches on, each alone, and the debug traces.
    return withOptions({seedArchive().bytes(), second.bytes()}, {6, 2, 4, 7});
}

FuzzSeedList qv3ArcDirectoryFuzzSeeds() {
    const std::vector<QV3ArcDirSection> sections = {{"bg", {{"bgaa.arc", 1, 2}, {"bgcc.arc", 3, 4}}},
                                                    {"chr", {{"chrpl.arc", 5, 6}}}};
    return withOptions({gzipBytes(qv3ArcDirectoryBytes(sections)), qv3ArcDirectoryBytes(sections)}, {0});
}
