// The edition-2 texture section as the texture index takes it, on arbitrary bytes read from
// memory: the section walk into an index, a lookup of every record as the renderers ask for it
// (and of a key beside it), and the pixel read and checks of the upload, without GL. The first
// byte chooses the trace switch.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "fuzz/FuzzInput.h"

namespace {
// The largest texture of the test's GL driver.
constexpr int32_t kMaxTextureSize = 16384;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    qv2_tex_index index;
    index.LoadFileInfoAux(input.file(), "fuzz.map", static_cast<int64_t>(input.fileSize()));
    RecordReader& in = input.reopen();
    std::vector<uint8_t> pixels;
    const std::vector<qv2_tex_data> records = index.records();
    for (const qv2_tex_data& record : records) {
        if (qv2ReadTexPixels(record, in, kMaxTextureSize, pixels) &&
            static_cast<int64_t>(pixels.size()) != qv2DxtImageBytes(record.texHeader))
            __builtin_trap();
        char key[32];
        std::snprintf(key, sizeof key, "%15ld", static_cast<long>(record.batchHeader.texSetID));
        index.DeleteTex(key);
        std::snprintf(key, sizeof key, "%ld", static_cast<long>(record.batchHeader.texSetID) + 1);
        index.DeleteTex(key);
    }
    o_debug = false;
    return 0;
}
