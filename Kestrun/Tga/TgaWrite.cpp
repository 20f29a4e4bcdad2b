#include <climits>
#include <cstdio>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/RecordReader/RecordReader.h"
#include "Kestrun/Tga/PixelOrder.h"
#include "Kestrun/Tga/Tga.h"

namespace {

size_t writeU8(FILE* stream, uint8_t value) {
    return std::fwrite(&value, 1, 1, stream);
}

size_t writeI16(FILE* stream, int16_t value) {
    const uint16_t v = static_cast<uint16_t>(value);
    const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
    return std::fwrite(b, 1, 2, stream);
}

} // namespace

int tgaSave(const char* path, tgaImage* image, bool swapRB, bool verbose) {
    const tgaHeader& h = image->header;
    const int64_t size = static_cast<int64_t>(h.width) * h.height * h.components;
    // The pixel count comes from the record; without pixels behind it there is nothing to write.
    if (h.width < 0 || h.height < 0 || h.components < 0 || (size > 0 && !image->data)) {
        logMessage(1, "ERROR tgaSave(): No valid image to write to '%s'", path);
        return 0;
    }
    // A dump's name may already stand for a FIFO or a device: an open of one would block, or
    // never end the write; only a regular file is written.
    int error = 0;
    FILE* stream = openRegularStream(path, true, &error);
    if (!stream) {
        logMessage(1, "ERROR tgaSave(): Unable to open file '%s' for writing", path);
        return 0;
    }
    bool ok = true;
    auto field = [&](size_t expected, size_t written, const char* name) {
        ok = ok && written == expected;
        if (verbose) logMessage(1, "TEST tgaSave(): Wrote %d bytes for %s", static_cast<int>(written), name);
    };
    field(1, writeU8(stream, h.id_length), "id_length");
    field(1, writeU8(stream, h.colour_map_type), "colour_map_type");
    field(1, writeU8(stream, h.image_type), "image_type");
    field(2, writeI16(stream, h.colour_map_first_entry), "colour_map_first_entry");
    field(2, writeI16(stream, h.colour_map_length), "colour_map_length");
    field(1, writeU8(stream, h.colour_map_entry_size), "colour_map_entry_size");
    field(2, writeI16(stream, h.x_origin), "x origin");
    field(2, writeI16(stream, h.y_origin), "y origin");
    field(2, writeI16(stream, h.width), "width");
    field(2, writeI16(stream, h.height), "height");
    field(1, writeU8(stream, h.pixel_depth), "pixel_depth");
    field(1, writeU8(stream, h.image_descriptor), "image descriptior");
    if (verbose) logMessage(1, "TEST tgaSave(): Size of image %d", static_cast<int>(size));
    if (swapRB && (h.components == 3 || h.components == 4)) swapRedBlueBytes(image->data, size, h.components);
    if (size > 0) ok = ok && std::fwrite(image->data, 1, static_cast<size_t>(size), stream) == static_cast<size_t>(size);
    // Buffered writes fail only when flushed; the close tells.
    ok = (std::fclose(stream) == 0) && ok;
    if (!ok) {
        logMessage(1, "ERROR tgaSave(): Unable to write file '%s'", path);
        return 0;
    }
    return 1;
}

void tgaDumpHeader(const tgaHeader* h) {
    logMessage(1, "\nTGA Header\n-------------------------");
    logMessage(1, "id_length: %d", h->id_length);
    logMessage(1, "colour_map_type: %d", h->colour_map_type);
    logMessage(1, "image_type: %d", h->image_type);
    logMessage(1, "x_origin: %d", h->x_origin);
    logMessage(1, "y_origin: %d", h->y_origin);
    logMessage(1, "width: %d", h->width);
    logMessage(1, "height: %d", h->height);
    logMessage(1, "pixel_depth: %d", h->pixel_depth);
    logMessage(1, "components: %d", h->components);
    logMessage(1, "image_descriptor: %d", h->image_descriptor);
    logMessage(1, "bytes: %d", h->bytes);
    logMessage(1, "colour_map_first_entry: %d", h->colour_map_first_entry);
    logMessage(1, "colour_map_length: %d", h->colour_map_length);
    logMessage(1, "colour_map_entry_size: %d\n", h->colour_map_entry_size);
}

tgaImage tgaDumpImage(uint8_t* pixels, int width, int height, int components) {
    tgaImage image{};
    image.data = pixels;
    image.header.image_type = 2;
    image.header.width = static_cast<int16_t>(width);
    image.header.height = static_cast<int16_t>(height);
    image.header.pixel_depth = static_cast<uint8_t>(8 * components);
    image.header.components = components;
    const int64_t bytes = static_cast<int64_t>(width) * height * components;
    image.header.bytes = bytes >= 0 && bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : -1;
    return image;
}
