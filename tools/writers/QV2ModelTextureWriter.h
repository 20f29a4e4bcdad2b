#pragma once
// Texture sections for edition-2 sample models: one uniform DXT1 picture per texture set.
#include <cstdint>
#include <vector>

struct QV2SampleColour {
    uint8_t r, g, b;
};

struct QV2SampleTexture {
    int32_t texSetID;
    QV2SampleColour colour;
};

// The section bytes, ready to be placed at the end of a ".mdl" file.
std::vector<uint8_t> qv2SampleTextureSection(const std::vector<QV2SampleTexture>& textures);
