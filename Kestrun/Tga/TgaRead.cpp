#include <climits>
#include <cstdlib>
#include <string>

#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Tga/PixelOrder.h"
#include "Kestrun/Tga/Tga.h"
#include "Kestrun/Tga/TgaText.h"
#include "Kestrun/Host/HostGlobals.h"
#include "platform/win32.h"

namespace {

enum class ReadResult { Ok, Truncated, Overrun };

void tgaCopyPixel(tgaImage* image, const uint8_t pixel[4], int32_t* position) {
    const int32_t c = image->header.components;
    uint8_t* out = image->data + *position;
    out[0] = pixel[2];
    out[1] = pixel[1];
    out[2] = pixel[0];
    if (c == 4) out[3] = pixel[3];
    *position += c;
}

ReadResult tgaReadRlePacket(int32_t* position, tgaImage* image, RecordReader& in) {
    uint8_t h;
    if (!in.read(h)) return ReadResult::Truncated;
    const int32_t n = (h & 0x7F) + 1;
    const int32_t c = image->header.components;
    if (static_cast<int64_t>(*position) + static_cast<int64_t>(n) * c > image->header.bytes)
        return ReadResult::Overrun;
    uint8_t pixel[4] = {0, 0, 0, 0};
    const bool run = (h & 0x80) != 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!run || i == 0) {
            if (!in.readExact(pixel, c)) return ReadResult::Truncated;
        }
        tgaCopyPixel(image, pixel, position);
    }
    return ReadResult::Ok;
}

ReadResult tgaReadRle(tgaImage* image, RecordReader& in) {
    int32_t position = 0;
    while (position < image->header.bytes) {
        ReadResult r = tgaReadRlePacket(&position, image, in);
        if (r != ReadResult::Ok) return r;
    }
    return ReadResult::Ok;
}

// The failure text of a load, or nullptr when the data were read in full.
const char* tgaReadImageData(tgaImage* image, RecordReader& in) {
    image->data = static_cast<uint8_t*>(tgaAllocZeroed(&image->header));
    if (!image->data) {
        MessageBoxA(nullptr, "Data is NULL in TGA Load!!!!!!", "CRITICAL ERROR!!!", MB_OK);
        return "Out of memory for the pixel data";
    }
    const tgaHeader& h = image->header;
    if (h.image_type == 10) {
        switch (tgaReadRle(image, in)) {
            case ReadResult::Ok: return nullptr;
            case ReadResult::Truncated: return kTgaTextTruncated;
            case ReadResult::Overrun: return kTgaTextRunPastEnd;
        }
    }
    if (!in.readExact(image->data, h.bytes)) return kTgaTextTruncated;
    if (h.components == 3 || h.components == 4) swapRedBlueBytes(image->data, h.bytes, h.components);
    return nullptr;
}

// Chooses the pixel format for the header's type and depth; the refusal text otherwise.
const char* chooseFormat(tgaImage* image, uint32_t flags, std::string* text) {
    const tgaHeader& h = image->header;
    switch (h.image_type) {
        case 1:
        case 9:
            return "8-bit colour no longer supported";
        case 2:
        case 10:
            if (h.pixel_depth == 24) image->glFormat = GL_RGB;
            else if (h.pixel_depth == 32) image->glFormat = GL_RGBA;
            else return h.image_type == 2 ? "Unsupported RGB format" : "Unsupported compressed RGB format";
            return nullptr;
        case 3:
            if (flags & TGA_GREY_AS_LUMINANCE) image->glFormat = GL_LUMINANCE;
            else if (flags & TGA_GREY_AS_ALPHA) image->glFormat = GL_ALPHA;
            else return "Must be LUMINANCE or ALPHA greyscale";
            // The upload takes one byte per greyscale pixel.
            if (h.pixel_depth != 8) return "Unsupported greyscale format";
            return nullptr;
        default:
            *text = formatText("Image type:%d  pixel depth:%d  color type:%s", h.image_type,
                               h.pixel_depth, tgaFormatName(image->glFormat));
            return text->c_str();
    }
}

// Where the pixels start: after the image ID and any colour map. -1 for a colour map of no
// valid size.
long pixelDataOffset(const tgaHeader& h) {
    long offset = kTgaFileHeaderSize + h.id_length;
    if (h.colour_map_type == 1) {
        if (h.colour_map_length < 0) return -1;
        offset += static_cast<long>(h.colour_map_length) * ((h.colour_map_entry_size + 7) / 8);
    }
    return offset;
}

// The fewest file bytes that can hold the pixel data.
int64_t minimumPixelBytes(const tgaHeader& h) {
    if (h.image_type != 10) return h.bytes;
    const int64_t pixels = h.bytes / h.components;
    return (pixels + 127) / 128 * (1 + h.components);
}

} // namespace

bool tgaReadHeader(RecordReader& in, tgaHeader* h) {
    tgaFileHeader raw{};
    const bool complete = in.read(raw);
    h->id_length = raw.id_length;
    h->colour_map_type = raw.colour_map_type;
    h->image_type = raw.image_type;
    h->colour_map_first_entry = raw.colour_map_first_entry;
    h->colour_map_length = raw.colour_map_length;
    h->colour_map_entry_size = raw.colour_map_entry_size;
    h->x_origin = raw.x_origin;
    h->y_origin = raw.y_origin;
    h->width = raw.width;
    h->height = raw.height;
    h->pixel_depth = raw.pixel_depth;
    h->image_descriptor = raw.image_descriptor;
    h->components = h->pixel_depth / 8;
    const int64_t bytes = static_cast<int64_t>(h->width) * h->height * h->components;
    h->bytes = (h->width < 0 || h->height < 0 || bytes > INT32_MAX) ? -1 : static_cast<int32_t>(bytes);
    return complete;
}

void* tgaAllocZeroed(const tgaHeader* header) {
    if (header->bytes < 0) return nullptr;
    // calloc of 0 bytes may return null; one spare byte keeps an empty image distinct from failure.
    return std::calloc(static_cast<size_t>(header->bytes) + 1, 1);
}

void tgaFree(tgaImage* image) {
    std::free(image->data);
    image->data = nullptr;
}

void tgaError(const char* message, const char* detail, tgaImage* image, bool alwaysLog) {
    if (o_debug || alwaysLog) {
        std::string text = formatText("TGA LOAD ERROR::%s - %s\n", message, detail);
        logMessage(1, "%s", text.c_str());
    }
    tgaFree(image);
}

int tgaLoad(const char* path, tgaImage* image, uint32_t flags) {
    tgaFree(image);
    RecordReader in;
    if (!in.open(path)) {
        tgaError("File not found", path, image);
        return 0;
    }
    return tgaLoadFrom(in, path, image, flags);
}

int tgaLoadFrom(RecordReader& in, const char* name, tgaImage* image, uint32_t flags) {
    tgaFree(image);
    if (!tgaReadHeader(in, &image->header)) {
        tgaError(kTgaTextTruncated, name, image, true);
        return 0;
    }
    std::string text;
    if (const char* refusal = chooseFormat(image, flags, &text)) {
        tgaError(refusal, name, image);
        return 0;
    }
    const tgaHeader& h = image->header;
    if (h.width <= 0 || h.height <= 0 || h.bytes < 0) {
        tgaError(kTgaTextBadSize, name, image, true);
        return 0;
    }
    const long offset = pixelDataOffset(h);
    if (offset < 0) {
        tgaError(kTgaTextBadColourMap, name, image, true);
        return 0;
    }
    if (in.size() - offset < minimumPixelBytes(h) || !in.seek(offset)) {
        tgaError(kTgaTextTruncated, name, image, true);
        return 0;
    }
    // A sparse file holds any size, and run lengths multiply the bytes there a hundredfold.
    if (h.bytes > kTgaMaxPixelBytes) {
        tgaError(kTgaTextTooLarge, name, image, true);
        return 0;
    }
    if (const char* failure = tgaReadImageData(image, in)) {
        tgaError(failure, name, image, true);
        return 0;
    }
    return 1;
}
