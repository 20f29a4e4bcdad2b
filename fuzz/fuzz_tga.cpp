// The TGA reader on arbitrary bytes as the texture manager uses it, read from memory: the load,
// then what the upload takes from the decoded image, without GL. The first byte chooses the
// options: bit 0 tracing (o_debug), bits 1 and 2 how a greyscale image is taken.
#include <cstddef>
#include <cstdint>

#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/Tga/Tga.h"
#include "fuzz/FuzzInput.h"

namespace {

// The software driver's largest texture side.
constexpr GLint kDriverMaxTexture = 16384;
// The texture manager's load flags, and the greyscale choices of the other loaders.
constexpr uint32_t kTextureManagerFlags = TGA_NO_MIPMAPS | TGA_FREE_AFTER_UPLOAD;
constexpr uint32_t kGreyFlags[] = {0, TGA_GREY_AS_ALPHA, TGA_GREY_AS_LUMINANCE, TGA_GREY_AS_LUMINANCE | TGA_GREY_AS_ALPHA};

volatile uint8_t g_readBack;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.empty()) return 0;
    const uint32_t flags = kTextureManagerFlags | kGreyFlags[(input.options() >> 1) & 3];
    tgaImage image{};
    if (tgaLoadFrom(input.file(), "fuzz input", &image, flags)) {
        if (o_debug) tgaDumpHeader(&image.header);
        if (tgaFitsUpload(&image, flags, kDriverMaxTexture)) {
            // The driver reads every byte of the upload from the image: each must be the image's.
            const int64_t bytes = tgaUploadBytes(&image);
            if (bytes > image.header.bytes) __builtin_trap();
            uint8_t sum = 0;
            for (int64_t i = 0; i < bytes; ++i) sum ^= image.data[i];
            g_readBack = sum;
        }
    }
    tgaFree(&image);
    return 0;
}
