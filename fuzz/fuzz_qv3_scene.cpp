// The edition-3 scene reader with its texture search and batch decoding, on arbitrary archives
// read from memory; textures are decoded, never uploaded.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Loader/ArcIndex.h"
#include "QV_initial_loader/QV3_Loader/SceneMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader in;
    in.openMemory(data, size);
    qv3_arc_index index;
    if (!readArcIndex(in, &index)) return 0;
    SceneMap map;
    map.decodeOnly = true;
    for (int32_t n = 0; n < index.count() && n < 4; ++n) {
        const qv3_arc_index_record& r = index.records[static_cast<size_t>(n)];
        if (qv3_arc_index::isEmpty(r)) continue;
        map.loadScene(in, r.offset, r.size);
    }
    return 0;
}
