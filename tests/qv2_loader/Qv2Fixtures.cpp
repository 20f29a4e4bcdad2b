#include "tests/qv2_loader/Qv2Fixtures.h"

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

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

} // namespace qv2test
