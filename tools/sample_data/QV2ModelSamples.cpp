// Edition-2 sample models: two model directories under chr/, each with figures that walk, one file
// that fails to load, and the test animation chr/red/red.anm with its model.
#include <array>
#include <string>
#include <vector>

#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV2ModelFigureWriter.h"
#include "tools/writers/QV2ModelTextureWriter.h"

namespace {

struct Figure {
    const char* file;
    int32_t modelID;
    float scale;
    float distance;
    int32_t firstTexSet;                 // three sets from here: body, limbs, head
    std::array<QV2SampleColour, 3> colours;
};

bool writeFigure(const std::string& dir, const Figure& figure) {
    QV2FigureOptions options;
    options.modelID = figure.modelID;
    options.scale = figure.scale;
    options.distance = figure.distance;
    std::vector<QV2SampleTexture> textures;
    for (int t = 0; t < 3; ++t) {
        options.texSetIDs.push_back(figure.firstTexSet + t);
        textures.push_back({figure.firstTexSet + t, figure.colours[static_cast<size_t>(t)]});
    }
    options.texSection = qv2SampleTextureSection(textures);
    return writeFileBytes(dir + figure.file, qv2ModelFileBytes(qv2FigureModel(options)));
}

bool writeWalk(const std::string& path, int frames, float swing, float distance) {
    return writeFileBytes(path, qv2FigureAnimation(qv2FigureWalk(frames, swing, distance)));
}

} // namespace

bool writeQV2ModelSamples(const std::string& editionDir) {
    const std::string hero = editionDir + "chr/hero/";
    const std::string red = editionDir + "chr/red/";
    const Figure figures[] = {
        {"hero.mdl", 101, 1.0f, 80.0f, 201, {{{40, 70, 200}, {230, 150, 40}, {240, 210, 170}}}},
        {"scout.mdl", 102, 0.6f, 60.0f, 211, {{{30, 160, 60}, {200, 200, 200}, {240, 210, 170}}}},
        {"red.mdl", 103, 1.0f, 80.0f, 301, {{{200, 30, 30}, {90, 20, 20}, {240, 210, 170}}}},
        {"giant.mdl", 104, 1.4f, 110.0f, 311, {{{150, 40, 160}, {200, 30, 30}, {240, 210, 170}}}},
    };
    for (const Figure& figure : figures) {
        if (!writeFigure(std::string(figure.modelID < 103 ? hero : red), figure)) return false;
    }
    // Sorted before hero.mdl, so the viewer skips it and shows the next file: its first primitive
    // claims more indices than the file holds.
    QV2FigureOptions broken;
    broken.texSetIDs = {201};
    QV2ModelDesc brokenDesc = qv2FigureModel(broken);
    brokenDesc.largePrims.back().numIndex = 1 << 20;
    if (!writeFileBytes(hero + "broken.mdl", qv2ModelFileBytes(brokenDesc))) return false;

    // The search takes the first animation whose path holds the model's base name, so no name
    // here holds another model's.
    return writeWalk(hero + "hero_walk.anm", 24, 35.0f, 80.0f) &&
           writeWalk(editionDir + "anim/scout_wave.anm", 16, 60.0f, 60.0f) &&
           writeWalk(red + "red.anm", 20, 25.0f, 80.0f) &&
           writeWalk(editionDir + "anim/giant_stomp.anm", 12, 20.0f, 110.0f);
}
