// The edition-3 archive index on arbitrary bytes, read from memory, as every reader asks it: the
// whole index, and item numbers turned into offsets. The first byte chooses o_debug; the archive
// is the rest.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    RecordReader& in = input.file();
    qv3_arc_index index;
    readArcIndex(in, &index);
    for (const qv3_arc_index_record& r : index.records)
        if (!qv3_arc_index::isEmpty(r) && (r.offset <= 0 || r.size < 0)) __builtin_trap();
    for (int32_t number : {-1, 0, 1, index.count() - 1, index.count()}) {
        int32_t offset = -5, itemSize = -5;
        if (getArcItem(in, number, &offset, &itemSize) && (offset <= 0 || itemSize <= 0)) __builtin_trap();
    }
    return 0;
}
