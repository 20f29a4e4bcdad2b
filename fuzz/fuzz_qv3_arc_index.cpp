// The edition-3 archive index on arbitrary bytes, read from memory.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Loader/ArcIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader in;
    in.openMemory(data, size);
    qv3_arc_index index;
    readArcIndex(in, &index);
    for (int32_t number : {-1, 0, 1, index.count() - 1, index.count()}) {
        int32_t offset = 0, itemSize = 0;
        getArcItem(in, number, &offset, &itemSize);
    }
    return 0;
}
