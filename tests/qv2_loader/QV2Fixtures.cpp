#include "tests/qv2_loader/QV2Fixtures.h"

#include "tests/support/TempDir.h"
#include "tools/writers/QV2MapWriter.h"

namespace qv2test {

std::vector<uint8_t> texOnlyMapBytes(const std::vector<QV2TexBatch>& batches) {
    const std::vector<uint8_t> section = qv2TexSectionBytes(batches);
    ByteWriter out;
    writeQV2MapFileHeader(out, static_cast<int32_t>(kQV2MapFileHeaderBytes + section.size()),
                          static_cast<int32_t>(section.size()));
    out.bytes(section);
    return out.data();
}

QV2TexBatch solidBatch(int32_t texSetID, uint8_t compFormat, const uint8_t colour[4], uint16_t size) {
    QV2TexBatch batch;
    batch.texSetID = texSetID;
    batch.width = size;
    batch.height = size;
    batch.compFormat = compFormat;
    batch.rgba = qv2SolidRgba(size, size, colour);
    return batch;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    qvtest::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string logText(const char* file) { return qvtest::readFile(file); }

} // namespace qv2test

namespace qv2test {

namespace {

QV2VertexGroup triangleVerts(float x, int32_t stride) {
    QV2VertexGroup g;
    g.stride = stride;
    g.verts = {{x, 0, 0, 0, 0}, {x + 1, 0, 0, 1, 0}, {x, 1, 0, 0, 1}};
    return g;
}

} // namespace

QV2StaticPrim triangleStatic(float x, int32_t stride) {
    QV2StaticPrim p;
    p.groups.push_back(triangleVerts(x, stride));
    p.indices = {0, 1, 2};
    p.ranges.push_back({1, 0, 3, 1});
    p.minExtent[0] = x;
    return p;
}

QV2VarPrim triangleVar(float x, int32_t stride) {
    QV2VarPrim p;
    p.groups.push_back(triangleVerts(x, stride));
    p.indices = {0, 1, 2};
    QV2VarRange r;
    r.texNum = 1;
    r.tris.push_back({3, 0, 1});
    p.ranges.push_back(r);
    p.minExtent[0] = x;
    return p;
}

QV2Map blockMap(int main, int sub, int multi, int32_t group, bool withTextures) {
    QV2Map map;
    map.withTextures = withTextures;
    map.materialIds = {0, 7};
    QV2Block block;
    block.group = group;
    for (int i = 0; i < main; ++i) block.mainPrims.push_back(triangleVar(float(i)));
    for (int i = 0; i < sub; ++i) block.subPrims.push_back(triangleVar(float(100 + i), 20));
    for (int i = 0; i < multi; ++i) block.multiPrims.push_back(triangleStatic(float(200 + i)));
    map.blocks.push_back(block);
    return map;
}

} // namespace qv2test
