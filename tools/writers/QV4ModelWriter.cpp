#include "tools/writers/QV4ModelWriter.h"

#include <cmath>

#include <squish.h>

namespace {

constexpr uint32_t word(const char (&s)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

void align4(ByteWriter& out) { out.padTo((out.size() + 3) & ~size_t(3)); }

int32_t at(size_t pos, size_t from) { return static_cast<int32_t>(static_cast<int64_t>(pos) - static_cast<int64_t>(from)); }

} // namespace

uint32_t qv4FormatWord(const QV4Image& image) {
    switch (image.format) {
    case QV4TexFormat::DXT1: return word("DXT1");
    case QV4TexFormat::DXT3: return word("DXT3");
    case QV4TexFormat::Uncompressed21: return 21;
    case QV4TexFormat::Other: return image.otherFormat;
    }
    return 0;
}

std::vector<uint8_t> qv4ImageBytes(const QV4Image& image) {
    if (image.format == QV4TexFormat::DXT1 || image.format == QV4TexFormat::DXT3) {
        const int flags = image.format == QV4TexFormat::DXT1 ? squish::kDxt1 : squish::kDxt3;
        std::vector<uint8_t> blocks(static_cast<size_t>(squish::GetStorageRequirements(image.width, image.height, flags)));
        squish::CompressImage(image.rgba.data(), image.width, image.height, blocks.data(), flags);
        return blocks;
    }
    // Stored blue, green, red, alpha.
    std::vector<uint8_t> bgra = image.rgba;
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    return bgra;
}

QV4Image qv4SolidImage(QV4TexFormat format, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return qv4Picture(format, width, height, [&](int32_t, int32_t) { return std::array<uint8_t, 4>{r, g, b, a}; });
}

void writeQV4Primitive(ByteWriter& out, const QV4Primitive& prim, QV4FileLayout* layout) {
    const size_t p = out.size();
    if (layout) layout->primStarts.push_back(p);
    out.zeros(144);
    out.patchI32(p + 28, static_cast<int32_t>(prim.seq1.size()));
    out.patchI32(p + 32, at(out.size(), p));
    for (int16_t v : prim.seq1) out.i16(v);
    out.patchI32(p + 36, static_cast<int32_t>(prim.seq2.size()));
    out.patchI32(p + 40, at(out.size(), p));
    for (int16_t v : prim.seq2) out.i16(v);
    out.patchI32(p + 52, static_cast<int32_t>(prim.texIDs.size()));
    out.patchI32(p + 56, at(out.size(), p));
    for (int16_t v : prim.texIDs) out.i16(v);
    align4(out);
    out.patchI32(p + 60, at(out.size(), p));
    const size_t typeHeader = out.size();
    out.zeros(28);
    out.patchI32(typeHeader + 16, static_cast<int32_t>(prim.sets.size()));
    std::vector<size_t> heads;
    for (size_t i = 0; i < prim.sets.size(); ++i) {
        heads.push_back(out.size());
        if (layout) layout->setHeaders.push_back(out.size());
        out.zeros(92);
    }
    for (size_t i = 0; i < prim.sets.size(); ++i) {
        const QV4VertexSet& set = prim.sets[i];
        const size_t h = heads[i];
        out.patchI32(h + 64, static_cast<int32_t>(set.indices.size()));
        out.patchI32(h + 68, static_cast<int32_t>(set.verts.size()));
        out.patchI32(h + 72, set.vertexSize);
        out.patchI32(h + 84, at(out.size(), h) - 32);
        for (const QV4Vertex& v : set.verts) {
            for (float f : v.pos) out.f32(f);
            for (float f : v.normal) out.f32(f);
            out.f32(v.u);
            out.f32(v.v);
            for (float f : v.selectors) out.f32(f);
            for (float f : v.weights) out.f32(f);
        }
        out.patchI32(h + 80, at(out.size(), h));
        for (int16_t index : set.indices) out.i16(index);
        align4(out);
    }
    // The reorder lists follow each other: a list runs up to the next one, the last one to the
    // primitive's end.
    for (size_t i = 0; i < prim.sets.size(); ++i) {
        out.patchI32(heads[i] + 88, at(out.size(), heads[i]));
        for (int32_t v : prim.sets[i].reorder) out.i32(v);
        if (i + 1 == prim.sets.size())
            for (int32_t v : prim.sets[i].reorderTail) out.i32(v);
    }
    out.patchI32(p + 0, at(out.size(), p));
}

void writeQV4TextureSection(ByteWriter& out, const std::vector<QV4TextureRecord>& textures, QV4FileLayout* layout) {
    const size_t s = out.size();
    if (layout) layout->textureSection = s;
    const int16_t n = static_cast<int16_t>(textures.size());
    out.i16(n);
    out.i16(n);
    out.zeros(12);
    const size_t t1 = out.size();
    out.zeros(4 * textures.size());
    const size_t t2 = out.size();
    out.zeros(4 * textures.size());
    for (size_t i = 0; i < textures.size(); ++i) {
        const QV4TextureRecord& rec = textures[i];
        out.patchI32(t1 + 4 * i, at(out.size(), s));
        const int32_t w = rec.images.empty() ? 0 : rec.images[0].width;
        const int32_t h = rec.images.empty() ? 0 : rec.images[0].height;
        out.i32(w);
        out.i32(h);
        out.i16(1);
        out.i16(0);
        out.i32(0);
        const size_t type2 = out.size();
        out.patchI32(t2 + 4 * i, at(type2, s));
        out.i32(0x20);
        out.i32(static_cast<int32_t>(rec.images.size()));
        out.i32(0);
        out.i32(16);
        std::vector<size_t> type3;
        for (size_t k = 0; k < rec.images.size(); ++k) {
            type3.push_back(out.size());
            if (layout) layout->type3.push_back(out.size());
            out.zeros(112);
        }
        for (size_t k = 0; k < rec.images.size(); ++k) {
            const QV4Image& image = rec.images[k];
            const std::vector<uint8_t> bytes = qv4ImageBytes(image);
            const size_t r = type3[k];
            out.patchI32(r + 32, image.width);
            out.patchI32(r + 36, image.height);
            out.patchI32(r + 40, static_cast<int32_t>(qv4FormatWord(image)));
            out.patchI32(r + 44, 1);
            out.patchI32(r + 48, static_cast<int32_t>(bytes.size()));
            out.patchI32(r + 52, static_cast<int32_t>(bytes.size()));
            out.patchI32(r + 76, 1);
            out.patchI32(r + 80, at(out.size(), r));
            out.patchI32(r + 84, at(out.size(), r));
            out.bytes(bytes);
            align4(out);
        }
    }
}

std::vector<uint8_t> qv4ModelFileBytes(const QV4ModelFile& file, QV4FileLayout* layout) {
    QV4FileLayout local;
    QV4FileLayout& l = layout ? *layout : local;
    ByteWriter out;
    const int32_t sections = file.withTextures ? 2 : 1;
    out.i32(sections);
    const size_t table = out.size();
    out.zeros(4 * static_cast<size_t>(sections));
    const int modelEntry = file.withTextures && file.texturesFirst ? 1 : 0;

    auto writeTextures = [&] {
        out.patchI32(table + 4 * static_cast<size_t>(1 - modelEntry), static_cast<int32_t>(out.size()));
        writeQV4TextureSection(out, file.textures, &l);
        align4(out);
    };
    if (file.withTextures && file.texturesFirst) writeTextures();

    l.modelSection = out.size();
    out.patchI32(table + 4 * static_cast<size_t>(modelEntry), static_cast<int32_t>(out.size()));
    QV4Skeleton skeleton = file.skeleton;
    skeleton.modelMarker = static_cast<int32_t>(0xffff0003u);
    skeleton.numVertSects = static_cast<int32_t>(file.prims.size());
    l.header = writeQV4ModelHeader(out, skeleton);
    align4(out);
    l.firstPrim = out.size();
    out.patchI32(l.modelSection + qv4_header_field::offsetVertSects, at(out.size(), l.modelSection));
    for (const QV4Primitive& prim : file.prims) writeQV4Primitive(out, prim, &l);
    const int32_t bound = file.offsetAltVertSects >= 0 ? file.offsetAltVertSects : at(out.size(), l.modelSection);
    out.patchI32(l.modelSection + qv4_header_field::offsetAltVertSects, bound);

    if (file.withTextures && !file.texturesFirst) writeTextures();
    return out.data();
}

namespace {

void appendStrip(QV4VertexSet& set, const std::vector<int16_t>& strip) {
    if (strip.empty()) return;
    if (!set.indices.empty()) {
        set.indices.push_back(set.indices.back());
        set.indices.push_back(strip.front());
    }
    set.indices.insert(set.indices.end(), strip.begin(), strip.end());
}

QV4Vertex vertexAt(int slot, float x, float y, float z, float u, float v) {
    QV4Vertex vert;
    vert.pos[0] = x;
    vert.pos[1] = y;
    vert.pos[2] = z;
    vert.u = u;
    vert.v = v;
    for (float& s : vert.selectors) s = 34.0f + 3.0f * static_cast<float>(slot);
    return vert;
}

} // namespace

void qv4AddBox(QV4VertexSet& set, int slot, float cx, float cy, float cz, float hx, float hy, float hz) {
    // Each face as its own quad so it carries the whole picture.
    static const int kFaces[6][4][3] = {
        {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},     {{1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}}, {{1, -1, 1}, {1, -1, -1}, {1, 1, 1}, {1, 1, -1}},
        {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}};
    static const float kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& face : kFaces) {
        std::vector<int16_t> strip;
        for (int c = 0; c < 4; ++c) {
            strip.push_back(static_cast<int16_t>(set.verts.size()));
            set.verts.push_back(vertexAt(slot, cx + hx * face[c][0], cy + hy * face[c][1], cz + hz * face[c][2],
                                         kUV[c][0], kUV[c][1]));
        }
        appendStrip(set, strip);
    }
}

void qv4AddBand(QV4VertexSet& set, int slot, float y0, float r0, float y1, float r1, int segments) {
    std::vector<int16_t> strip;
    for (int i = 0; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        strip.push_back(static_cast<int16_t>(set.verts.size()));
        set.verts.push_back(vertexAt(slot, r0 * c, y0, r0 * s, u, 0));
        strip.push_back(static_cast<int16_t>(set.verts.size()));
        set.verts.push_back(vertexAt(slot, r1 * c, y1, r1 * s, u, 1));
    }
    appendStrip(set, strip);
}

QV4ModelFile qv4OneBoxModel() {
    QV4ModelFile f;
    f.skeleton.joints = {qv4Translation(0, 0, -5)};
    f.skeleton.parents = {255};
    QV4Primitive prim;
    prim.seq1 = {0};
    prim.texIDs = {0};
    QV4VertexSet set;
    qv4AddBox(set, 0, 0, 0, 0, 1, 1, 1);
    set.reorder = {0};
    prim.sets.push_back(set);
    f.prims.push_back(prim);
    QV4TextureRecord rec;
    rec.images.push_back(qv4SolidImage(QV4TexFormat::Uncompressed21, 2, 2, 200, 100, 50));
    f.textures.push_back(rec);
    return f;
}
