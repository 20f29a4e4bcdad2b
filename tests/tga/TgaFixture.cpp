#include "tests/tga/TgaFixture.h"

#include <cstdlib>

namespace tgatest {

namespace {
void put16(std::string& s, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    s += static_cast<char>(u & 0xFF);
    s += static_cast<char>(u >> 8);
}
} // namespace

std::string tgaFile(const FileHeader& h, const std::string& body) {
    std::string s;
    s += static_cast<char>(h.idLength);
    s += static_cast<char>(h.colourMapType);
    s += static_cast<char>(h.imageType);
    put16(s, h.colourMapFirst);
    put16(s, h.colourMapLength);
    s += static_cast<char>(h.colourMapEntrySize);
    put16(s, 0);
    put16(s, 0);
    put16(s, h.width);
    put16(s, h.height);
    s += static_cast<char>(h.pixelDepth);
    s += static_cast<char>(h.descriptor);
    return s + body;
}

bool convert(const std::string& arguments) {
    const std::string command = "convert " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::string patternPixels(int w, int h, int components) {
    std::string s;
    for (int i = 0; i < w * h; ++i) {
        // Runs of 9 equal pixels, then a stretch of distinct ones.
        const int v = (i % 20) < 9 ? i / 20 : i;
        for (int c = 0; c < components; ++c) s += static_cast<char>((v * 37 + c * 71 + 13) & 0xFF);
    }
    return s;
}

} // namespace tgatest
