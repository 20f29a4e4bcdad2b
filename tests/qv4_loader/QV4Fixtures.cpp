#include "tests/qv4_loader/QV4Fixtures.h"

#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"

namespace qv4test {

QV4ModelFile manyPrimModel(int count) {
    QV4ModelFile f = qv4OneBoxModel();
    while (static_cast<int>(f.prims.size()) < count) f.prims.push_back(f.prims[0]);
    return f;
}

int32_t loadBytes(qv4_model& model, const std::vector<uint8_t>& bytes, const char* name) {
    writeFileBytes(name, bytes);
    model.uploadTextures = false;
    return model.loadData(name);
}

} // namespace qv4test
