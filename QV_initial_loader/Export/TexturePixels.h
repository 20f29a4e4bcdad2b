#pragma once
// Textures as the viewer shows them, decoded to rows of red, green, blue and alpha bytes.
#include <cstdint>
#include <vector>

#include "QV_initial_loader/Export/ExportCharacter.h"

class qv2_tex_data;

// The largest side a texture may have: what the viewer's GL takes.
constexpr int32_t kExportMaxTextureSize = 16384;

// DXT blocks through libsquish; 1 DXT1, 3 DXT3, 5 DXT5. DXT1 uploaded without alpha
// (dxt1Alpha false) shows every pixel opaque. False when the blocks do not fill the image.
bool decodeDxt(const std::vector<uint8_t>& blocks, int32_t width, int32_t height, int dxt, bool dxt1Alpha,
               std::vector<uint8_t>& rgba);

// An edition-2 texture record's pixels, read from its file as the viewer reads them.
bool decodeQV2Texture(const qv2_tex_data& record, ExportTexture& out);
