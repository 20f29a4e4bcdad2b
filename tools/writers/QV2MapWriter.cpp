#include "tools/writers/QV2MapWriter.h"

void writeQV2MapFileHeader(ByteWriter& out, int32_t mapFileSize, int32_t texDataSize, int32_t q2) {
    out.u32(0x0002AB01u);  // mapFileID
    out.i32(mapFileSize);
    out.i32(0);            // q1
    out.i32(0);            // f1
    out.i32(q2);
    out.i32(texDataSize);
    out.i32(0);            // f2
    out.i32(0);            // f3
}
