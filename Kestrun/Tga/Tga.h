#pragma once
// TGA images: reading uncompressed and run-length true-colour (and greyscale) files, uploading
// them as 2D textures, and writing uncompressed files for the texture dumps.
// Every file read here is outside input: a damaged or hostile file is refused, never trusted.
#include <GL/gl.h>
#include <cstdint>
#include <cstdio>

#include "Kestrun/RecordReader/RecordReader.h"

// Load flags, combined by OR.
constexpr uint32_t TGA_FREE_AFTER_UPLOAD = 0x1;
constexpr uint32_t TGA_NO_UPLOAD = 0x10;
constexpr uint32_t TGA_GREY_AS_ALPHA = 0x100;
constexpr uint32_t TGA_GREY_AS_LUMINANCE = 0x1000;  // tested before TGA_GREY_AS_ALPHA
constexpr uint32_t TGA_NO_MIPMAPS = 0x10000;
constexpr uint32_t TGA_4BIT = 0x100000;
constexpr uint32_t TGA_COMPRESSED = 0x1000000;      // wins over TGA_4BIT

// The most pixel bytes a load decodes: 4096 x 4096 in four bytes, sixteen times the largest
// texture of the games' data.
constexpr int32_t kTgaMaxPixelBytes = 4096 * 4096 * 4;

// Size of the header in the file; the pixels (or the image ID) follow it.
constexpr long kTgaFileHeaderSize = 18;

// The 18 header bytes as they lie in the file.
#pragma pack(push, 1)
struct tgaFileHeader {
    uint8_t id_length;
    uint8_t colour_map_type;
    uint8_t image_type;            // 2 RGB, 3 grey, 10 RGB with run lengths
    int16_t colour_map_first_entry;
    int16_t colour_map_length;
    uint8_t colour_map_entry_size; // bits per entry
    int16_t x_origin;
    int16_t y_origin;
    int16_t width;
    int16_t height;
    uint8_t pixel_depth;           // bits per pixel
    uint8_t image_descriptor;      // bit 5: rows from the top
};
#pragma pack(pop)
static_assert(sizeof(tgaFileHeader) == kTgaFileHeaderSize);

// The header as held in memory; the first twelve fields are the file's, in file order.
struct tgaHeader {
    uint8_t id_length;
    uint8_t colour_map_type;
    uint8_t image_type;
    int16_t colour_map_first_entry;
    int16_t colour_map_length;
    uint8_t colour_map_entry_size;
    int16_t x_origin;
    int16_t y_origin;
    int16_t width;
    int16_t height;
    uint8_t pixel_depth;
    uint8_t image_descriptor;
    int32_t components;  // pixel_depth / 8
    int32_t bytes;       // width * height * components; -1 when that has no valid 32-bit size
};

// Pixels row after row in file order; 3- and 4-byte pixels as red, green, blue (alpha).
// A fresh record is all zero.
struct tgaImage {
    uint8_t* data;  // owned from the load until tgaFree
    tgaHeader header;
    GLenum glFormat;
};

// Loads path into a new texture (left bound, GL_TEXTURE_2D left disabled); 0 on failure.
// channelClass, when given, receives 64 for 4 components, 32 for 3, 16 otherwise.
GLuint tgaLoadTexture(const char* path, uint32_t flags, uint32_t* channelClass);

// The record a texture dump fills before tgaSave: image type 2, the size, components bytes a pixel
// (pixel depth 8 x components) and the byte count; every other field 0. The pixels stay the caller's.
tgaImage tgaDumpImage(uint8_t* pixels, int width, int height, int components);

// Writes an uncompressed file from the record's header and pixels; 1 written, 0 on failure.
// swapRB exchanges bytes 0 and 2 of every pixel in the caller's buffer, which stays exchanged.
int tgaSave(const char* path, tgaImage* image, bool swapRB, bool verbose);

// Reading. tgaLoad returns 1 when the record holds the image, 0 after a reported failure
// (the record then holds no pixel data).
int tgaLoad(const char* path, tgaImage* image, uint32_t flags);
// The same from an open reader; name stands for the source in the log lines.
int tgaLoadFrom(RecordReader& in, const char* name, tgaImage* image, uint32_t flags);
bool tgaReadHeader(RecordReader& in, tgaHeader* header);  // false when the data end inside it
void* tgaAllocZeroed(const tgaHeader* header);
void tgaFree(tgaImage* image);
// Logs "TGA LOAD ERROR::message - detail" when o_debug is set (always when alwaysLog) and frees
// the image.
void tgaError(const char* message, const char* detail, tgaImage* image, bool alwaysLog = false);

// Uploads the record to the texture bound on GL_TEXTURE_2D (unpack alignment left at 1).
void tgaUpload(const tgaImage* image, uint32_t flags);
// The GL-free half of an upload: whether an image of the loaded size may go to a driver whose
// largest texture is maxSize (only a level-0 upload, TGA_NO_MIPMAPS, is bound by it), and the
// bytes of pixel data the upload hands the driver.
bool tgaFitsUpload(const tgaImage* image, uint32_t flags, GLint maxSize);
int64_t tgaUploadBytes(const tgaImage* image);

void tgaLoadAndUpload(const char* path, tgaImage* image, uint32_t flags);
int tgaLoadIntoTexture(const char* path, uint32_t flags, GLuint texture);
int tgaLoadIntoTextureRGB(const char* path, uint32_t flags, GLuint texture);
// One texture whose channels come from separate files; green, blue and alpha may be null.
int tgaLoadSeperateChannels(const char* red, const char* green, const char* blue,
                            const char* alpha, uint32_t flags, GLuint texture);
void tgaSetTexParams(GLint minFilter, GLint magFilter, float anisotropy, GLint envMode);
void tgaMakeCheckerboard(tgaImage* image);
void tgaDumpHeader(const tgaHeader* header);
