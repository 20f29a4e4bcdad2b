#include "tools/writers/QV2ModelTextureWriter.h"

#include "tools/writers/QV2TexSectionWriter.h"

std::vector<uint8_t> qv2SampleTextureSection(const std::vector<QV2SampleTexture>& textures) {
    std::vector<QV2TexBatch> batches;
    for (const QV2SampleTexture& texture : textures) {
        QV2TexBatch batch;
        batch.texSetID = texture.texSetID;
        batch.width = 8;
        batch.height = 8;
        batch.compFormat = 1;
        const uint8_t colour[4] = {texture.colour.r, texture.colour.g, texture.colour.b, 255};
        batch.rgba = qv2SolidRgba(batch.width, batch.height, colour);
        batches.push_back(batch);
    }
    return qv2TexSectionBytes(batches);
}
