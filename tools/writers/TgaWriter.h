#pragma once
// TGA images as the engine reads them: uncompressed or run-length RGB(A), rows from the bottom or,
// with topLeft, from the top (descriptor bit 5).
#include <cstdint>
#include <vector>

#include "tools/writers/ByteWriter.h"

// The 18-byte file header.
void writeTgaHeader(ByteWriter& out, uint8_t imageType, int16_t width, int16_t height, uint8_t depth,
                    bool topLeft);
// A whole file of width x height pixels of depth 24 or 32 whose pixel i holds bytes
// (i * 40, i * 80, i * 120[, 255 - i]) in file order (blue, green, red[, alpha]).
std::vector<uint8_t> tgaFileBytes(int16_t width, int16_t height, uint8_t depth, bool runLengths,
                                  bool topLeft);
