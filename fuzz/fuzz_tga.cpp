// The TGA reader on arbitrary bytes, read from memory; nothing is uploaded.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/Tga/Tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader in;
    in.openMemory(data, size);
    tgaImage image{};
    for (uint32_t flags : {TGA_GREY_AS_LUMINANCE, 0u}) {
        in.seek(0);
        tgaLoadFrom(in, "fuzz input", &image, flags);
        tgaFree(&image);
    }
    return 0;
}
