// The edition-2 map reader on arbitrary bytes, read from memory; nothing is drawn or uploaded.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader in;
    in.openMemory(data, size);
    QV2_MapLoader loader;
    loader.LoadMapFrom(in, "fuzz input");
    return 0;
}
