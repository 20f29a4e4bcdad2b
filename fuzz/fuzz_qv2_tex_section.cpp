// The edition-2 texture-section walk on arbitrary bytes, read from memory, with the image sizes
// the upload would check; nothing is uploaded.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader in;
    in.openMemory(data, size);
    qv2_tex_index index;
    index.LoadFileInfoAux(in, "fuzz input", static_cast<int64_t>(size));
    int64_t total = 0;
    for (const qv2_tex_data& record : index.records()) total += qv2DxtImageBytes(record.texHeader);
    return total < 0;
}
