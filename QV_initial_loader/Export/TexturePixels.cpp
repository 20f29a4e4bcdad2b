#include "QV_initial_loader/Export/TexturePixels.h"

#include <squish.h>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"

bool decodeDxt(const std::vector<uint8_t>& blocks, int32_t width, int32_t height, int dxt, bool dxt1Alpha,
               std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || width > kExportMaxTextureSize || height > kExportMaxTextureSize) return false;
    const int flags = dxt == 1 ? squish::kDxt1 : dxt == 3 ? squish::kDxt3 : squish::kDxt5;
    const int64_t needed = squish::GetStorageRequirements(width, height, flags);
    if (needed <= 0 || static_cast<int64_t>(blocks.size()) < needed) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    squish::DecompressImage(rgba.data(), width, height, blocks.data(), flags);
    if (dxt == 1 && !dxt1Alpha)
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool decodeQV2Texture(const qv2_tex_data& record, ExportTexture& out) {
    RecordReader in;
    if (!in.open(record.texFile.c_str())) return false;
    std::vector<uint8_t> blocks;
    if (!qv2ReadTexPixels(record, in, kExportMaxTextureSize, blocks)) return false;
    const uint8_t format = record.texHeader.compFormat;
    const int dxt = format <= 1 ? 1 : format <= 3 ? 3 : format <= 5 ? 5 : 1;
    out.width = record.texHeader.width;
    out.height = record.texHeader.height;
    // The edition-2 upload takes DXT1 as colour alone.
    return decodeDxt(blocks, out.width, out.height, dxt, false, out.rgba);
}
