#include "tests/qv4_loader/QV4Fixtures.h"

#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"

namespace qv4test {

QV4ModelFile quadModel() {
    QV4ModelFile f;
    f.skeleton.joints = {qv4Translation(0, 0, -5)};
    f.skeleton.parents = {255};
    QV4Primitive prim;
    prim.seq1 = {0};
    prim.texIDs = {0};
    QV4VertexSet set;
    qv4AddBox(set, 0, 0, 0, 0, 1, 1, 1);
    set.reorder = {0};
    prim.sets.push_back(set);
    f.prims.push_back(prim);
    QV4TextureRecord rec;
    rec.images.push_back(qv4SolidImage(QV4TexFormat::Uncompressed21, 2, 2, 200, 100, 50));
    f.textures.push_back(rec);
    return f;
}

QV4ModelFile manyPrimModel(int count) {
    QV4ModelFile f = quadModel();
    while (static_cast<int>(f.prims.size()) < count) f.prims.push_back(f.prims[0]);
    return f;
}

int32_t loadBytes(qv4_model& model, const std::vector<uint8_t>& bytes, const char* name) {
    writeFileBytes(name, bytes);
    model.uploadTextures = false;
    return model.loadData(name);
}

std::string errorLog() { return qvtest::readFile("Error.txt"); }

} // namespace qv4test
