#pragma once
// TGA files built byte by byte for the tests, and ImageMagick as an independent writer and reader.
#include <cstdint>
#include <string>
#include <vector>

namespace tgatest {

struct FileHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 2;
    int16_t colourMapFirst = 0;
    int16_t colourMapLength = 0;
    uint8_t colourMapEntrySize = 0;
    int16_t width = 1;
    int16_t height = 1;
    uint8_t pixelDepth = 24;
    uint8_t descriptor = 0;
};

// The 18 header bytes, then `body` (image ID, colour map and pixel data as the test gives them).
std::string tgaFile(const FileHeader& h, const std::string& body);

// Runs ImageMagick's convert with the arguments; true when it succeeded.
bool convert(const std::string& arguments);

// A deterministic pixel pattern of w x h pixels of `components` bytes, with runs of equal pixels
// long enough to cross rows when encoded with run lengths.
std::string patternPixels(int w, int h, int components);

} // namespace tgatest
