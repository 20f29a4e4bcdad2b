#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/QV4ModelWriter.h"

namespace {

QV4ModelFile seedModel(bool texturesFirst) {
    QV4ModelFile f;
    f.skeleton = qv4ChainSkeleton(3);
    f.skeleton.quatData = {{100, -200, 300}};
    f.skeleton.assemblies = {std::vector<uint8_t>(8, 1)};
    f.skeleton.hasAffine = true;
    QV4Primitive prim;
    prim.seq1 = {0, 1};
    prim.seq2 = {2};
    prim.texIDs = {1};
    QV4VertexSet set;
    qv4AddBox(set, 0, 0, 0, 0, 1, 1, 1);
    qv4AddBand(set, 2, 0, 0.5f, 1, 0.2f, 4);
    set.reorder = {0, 1, 2};
    set.reorderTail = {-1, 5};
    prim.sets = {set, set};
    f.prims = {prim};
    QV4TextureRecord two;
    two.images = {qv4SolidImage(QV4TexFormat::DXT1, 4, 4, 9, 8, 7), qv4SolidImage(QV4TexFormat::DXT3, 8, 4, 1, 2, 3, 4)};
    QV4TextureRecord one;
    one.images = {qv4SolidImage(QV4TexFormat::Uncompressed21, 2, 2, 5, 6, 7)};
    f.textures = {two, one};
    f.texturesFirst = texturesFirst;
    return f;
}

// The target's first byte chooses the debug traces (bit 0: o_debug); the file follows.
std::vector<uint8_t> withOptions(uint8_t options, const std::vector<uint8_t>& file) {
    return fuzzInput({options}, {&file});
}

} // namespace

FuzzSeedList qv4ModelFuzzSeeds() {
    QV4ModelFile modelOnly = seedModel(false);
    modelOnly.withTextures = false;
    return {withOptions(0, qv4ModelFileBytes(seedModel(false))), withOptions(1, qv4ModelFileBytes(seedModel(true))),
            withOptions(0, qv4ModelFileBytes(modelOnly))};
}
