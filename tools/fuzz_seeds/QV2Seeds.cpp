// Seeds for the edition-2 readers: maps of both layouts with every primitive kind, and texture
// sections of the three DXT formats with extra headers; each behind the option byte its target
// reads first, once with the traces off and once with them on.
#include <initializer_list>

#include "tools/fuzz_seeds/FuzzSeeds.h"
#include "tools/writers/QV2MapWriter.h"

namespace {

QV2TexBatch batch(int32_t set, uint8_t format, uint16_t size, size_t extra) {
    const uint8_t a[4] = {200, 30, 30, 255}, b[4] = {30, 30, 200, 100};
    QV2TexBatch t;
    t.texSetID = set;
    t.width = size;
    t.height = size;
    t.compFormat = format;
    t.rgba = qv2CheckerRgba(size, size, 2, a, b);
    for (size_t i = 0; i < extra; ++i) t.extraTexIDs.push_back(static_cast<int32_t>(set * 10 + i));
    return t;
}

QV2VertexGroup triangle(int32_t stride) {
    QV2VertexGroup g;
    g.stride = stride;
    g.verts = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    return g;
}

QV2Map seedMap(bool textures) {
    QV2Map map;
    map.withTextures = textures;
    if (textures) map.textures = {batch(7, 1, 4, 0), batch(8, 5, 8, 1)};
    map.materialIds = {0, 7, 8};
    QV2Block block;
    block.group = 0x302;
    QV2VarPrim var;
    var.groups = {triangle(32), triangle(20)};
    var.indices = {0, 1, 2, 3, 0, 1, 2};
    QV2VarRange range;
    range.texNum = 1;
    range.vertexSet = 1;
    range.tris = {{4, 1, 1}, {3, 0, 3}};
    var.ranges = {range};
    block.mainPrims = {var};
    block.subPrims = {var};
    QV2StaticPrim fixed;
    fixed.groups = {triangle(24), triangle(36)};
    fixed.indices = {0, 1, 2, 0, 1, 2, 3};
    fixed.ranges = {{2, 0, 3, 1}, {1, 1, 4, 1}};
    block.multiPrims = {fixed};
    map.blocks = {block, block};
    return map;
}

// Every file behind each option byte.
FuzzSeedList withOptions(const FuzzSeedList& files, std::initializer_list<uint8_t> options) {
    FuzzSeedList seeds;
    for (uint8_t option : options)
        for (const std::vector<uint8_t>& file : files) seeds.push_back(fuzzInput({option}, {&file}));
    return seeds;
}

} // namespace

// Option bits: trace, variable groups, static groups.
FuzzSeedList qv2MapFuzzSeeds() { return withOptions({qv2MapBytes(seedMap(false)), qv2MapBytes(seedMap(true))}, {6, 7}); }

FuzzSeedList qv2TexSectionFuzzSeeds() {
    return withOptions({qv2TexSectionBytes({batch(1, 1, 4, 0), batch(2, 3, 8, 2), batch(3, 5, 4, 1)}),
                        qv2TexSectionBytes({batch(9, 0, 16, 0)})},
                       {0, 1});
}
