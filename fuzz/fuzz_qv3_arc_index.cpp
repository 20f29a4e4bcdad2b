// The edition-3 archive index on arbitrary bytes, read from memory, as every reader asks it: the
// whole index, and item numbers turned into offsets. The first byte chooses o_debug; the archive
// is the rest.
#include <cstddef>
#include <cstdint>

#include "Kestrun/Log/LogWriter.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Loader/ArcIndex.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogSink(LogSink::FormatOnly);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    o_debug = (data[0] & 1) != 0;
    RecordReader in;
    in.openMemory(data + 1, size - 1);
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
