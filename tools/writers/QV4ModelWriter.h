#pragma once
// Writer of edition-4 model files: the section table, the model section (the shared header and
// skeleton blocks, then the primitives with their vertex sets and reorder lists) and the texture
// section with DXT1, DXT3 (compressed here) and format-21 images.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/QV4ModelHeaderWriter.h"

struct QV4Vertex {
    float pos[3] = {0, 0, 0};
    float normal[3] = {0, 0, 1};
    float u = 0, v = 0;
    float selectors[4] = {34, 34, 34, 34};   // 34 + 3 x slot
    float weights[4] = {1, 0, 0, 0};
};

struct QV4VertexSet {
    std::vector<QV4Vertex> verts;
    std::vector<int16_t> indices;        // one triangle strip
    std::vector<int32_t> reorder;        // palette slot of each set slot
    int32_t vertexSize = 64;
    // The last set's list may end with -1 and more entries after it.
    std::vector<int32_t> reorderTail;
};

struct QV4Primitive {
    std::vector<int16_t> seq1;   // joints of the palette
    std::vector<int16_t> seq2;   // bones of the palette
    std::vector<int16_t> texIDs;
    std::vector<QV4VertexSet> sets;
};

enum class QV4TexFormat { DXT1, DXT3, Uncompressed21, Other };

struct QV4Image {
    QV4TexFormat format = QV4TexFormat::Uncompressed21;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;     // width x height red, green, blue, alpha
    uint32_t otherFormat = 0;      // the stored format word for Other
};

struct QV4TextureRecord {
    std::vector<QV4Image> images;
};

struct QV4ModelFile {
    QV4Skeleton skeleton;
    std::vector<QV4Primitive> prims;
    std::vector<QV4TextureRecord> textures;
    bool texturesFirst = false;    // table [textures, model] instead of [model, textures]
    bool withTextures = true;      // false: a table with the model section only
    int32_t offsetAltVertSects = -1; // -1: the model section's size, so every primitive is read
};

struct QV4FileLayout {
    size_t modelSection = 0;
    size_t textureSection = 0;
    size_t firstPrim = 0;
    std::vector<size_t> primStarts;
    std::vector<size_t> setHeaders;  // of every set of every primitive, in order
    std::vector<size_t> type3;       // every type 3 record, in order
    QV4HeaderLayout header;
};

// The stored bytes of one image in its format (DXT compressed through the block encoder).
std::vector<uint8_t> qv4ImageBytes(const QV4Image& image);
// The same image format word the file stores.
uint32_t qv4FormatWord(const QV4Image& image);

std::vector<uint8_t> qv4ModelFileBytes(const QV4ModelFile& file, QV4FileLayout* layout = nullptr);

// A texture section alone at the buffer's end (offsets from its start).
void writeQV4TextureSection(ByteWriter& out, const std::vector<QV4TextureRecord>& textures, QV4FileLayout* layout);
// One primitive at the buffer's end.
void writeQV4Primitive(ByteWriter& out, const QV4Primitive& prim, QV4FileLayout* layout);

// A picture whose pixel (x, y) is colour(x, y), four bytes red, green, blue, alpha.
template <class F>
QV4Image qv4Picture(QV4TexFormat format, int32_t width, int32_t height, F colour) {
    QV4Image image;
    image.format = format;
    image.width = width;
    image.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const std::array<uint8_t, 4> p = colour(x, y);
            for (uint8_t channel : p) image.rgba.push_back(channel);
        }
    return image;
}

// A uniform picture.
QV4Image qv4SolidImage(QV4TexFormat format, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b,
                       uint8_t a = 255);

// Shapes for sample models, appended to a set's vertices and to its strip (joined by degenerate
// triangles). Every vertex follows one palette slot of the set with weight 1.
void qv4AddBox(QV4VertexSet& set, int slot, float cx, float cy, float cz, float hx, float hy, float hz);
// A ring band from (y0, r0) to (y1, r1) around the y axis; r1 = 0 makes a cone.
void qv4AddBand(QV4VertexSet& set, int slot, float y0, float r0, float y1, float r1, int segments);

// The least model a file holds: one joint five units back, one primitive with no bones whose set
// is one box on slot 0 with the reorder list {0}, and one 2 x 2 format-21 texture.
QV4ModelFile qv4OneBoxModel();
