#include "tools/writers/QV2MapWriter.h"

namespace {

constexpr size_t kPrimBaseHeaderBytes = 44;

int32_t at32(size_t offset) { return static_cast<int32_t>(offset); }

int32_t vertexBytes(const std::vector<QV2VertexGroup>& groups) {
    size_t n = 0;
    for (const QV2VertexGroup& g : groups) n += g.verts.size() * static_cast<size_t>(g.stride);
    return at32(n);
}

// The base header and what follows it: ranges (by the writer given), the vertex table, the
// vertices and the indices; offsetIndex is patched once the ranges are written.
template <class Prim, class WriteRanges>
void writePrim(ByteWriter& out, const Prim& prim, WriteRanges writeRanges) {
    const size_t start = out.size();
    writeQV2PrimBaseHeader(out, prim.minExtent, prim.maxExtent, 0, at32(prim.indices.size() * 2));
    writeRanges();
    writeQV2VertexSizes(out, prim.groups);
    for (const QV2VertexGroup& g : prim.groups) writeQV2VertexGroup(out, g);
    out.patchI32(start + 36, at32(out.size() - start));
    for (uint16_t i : prim.indices) out.u16(i);
}

// An index of prims at the writer's end: the count, the offsets from the count, the prims.
template <class Prim, class WriteOne>
int32_t writeIndex(ByteWriter& out, size_t blockStart, const std::vector<Prim>& prims, WriteOne writeOne) {
    if (prims.empty()) return 0;
    const size_t count = out.size();
    out.i32(at32(prims.size()));
    out.zeros(4 * prims.size());
    for (size_t n = 0; n < prims.size(); ++n) {
        out.patchI32(count + 4 + 4 * n, at32(out.size() - count));
        writeOne(out, prims[n]);
    }
    return at32(count - blockStart);
}

} // namespace

void writeQV2MapFileHeader(ByteWriter& out, int32_t mapFileSize, int32_t texDataSize, int32_t q2) {
    out.u32(0x0002AB01u);  // mapFileID
    out.i32(mapFileSize);
    out.i32(0);            // q1
    out.i32(0);            // f1
    out.i32(q2);
    out.i32(texDataSize);
    out.i32(0);            // f2
    out.i32(0);            // f3
}

void writeQV2MapBaseHeader(ByteWriter& out, int32_t mainSceneID, int32_t sizeAllPrimData) {
    out.i32(mainSceneID);
    out.i32(sizeAllPrimData);
    out.i32(0);
    out.i32(0);
}

void writeQV2MapOffsetUnknown(ByteWriter& out, int32_t numBlocks, int32_t offsetMaterials, int32_t numMaterials) {
    out.i32(kQV2NoTexturesMarker);
    out.i32(numBlocks);
    out.i32(offsetMaterials);
    out.i32(numMaterials);
}

void writeQV2MapMaterial(ByteWriter& out, uint16_t id) {
    out.u16(0);
    out.u16(id);
    out.zeros(4);
    out.u32(0xFFFFFFFFu);  // endMarker
    out.i32(0);
}

void writeQV2MapOffsetPrims(ByteWriter& out, int32_t group, int32_t sizeAllPrims, int32_t offsetMain, int32_t offsetSub,
                            int32_t offsetMulti) {
    out.i32(group);
    out.i32(sizeAllPrims);
    out.i32(offsetMain);
    out.i32(offsetSub);
    out.i32(offsetMulti);
}

void writeQV2PrimBaseHeader(ByteWriter& out, const float minExtent[4], const float maxExtent[4], int32_t offsetIndex,
                            int32_t sizeIndexData) {
    for (int i = 0; i < 4; ++i) out.f32(minExtent[i]);
    for (int i = 0; i < 4; ++i) out.f32(maxExtent[i]);
    out.i32(at32(kPrimBaseHeaderBytes));  // headerSize
    out.i32(offsetIndex);
    out.i32(sizeIndexData);
}

void writeQV2StaticRange(ByteWriter& out, const QV2StaticRange& range) {
    out.i32(range.texNum);
    out.i32(range.vertexSet);
    out.u16(range.primType);
    out.u16(0);
    out.i32(range.numPrims);
}

void writeQV2VarRange(ByteWriter& out, const QV2VarRange& range) {
    out.i32(range.texNum);
    out.i32(range.vertexSet);
    out.i32(at32(range.tris.size()));
    for (const QV2TriRange& t : range.tris) {
        out.u16(t.numIndicies);
        out.u8(t.blended);
        out.u8(t.primType);
        out.u16(0);
        out.u16(0);
    }
}

void writeQV2VertexSizes(ByteWriter& out, const std::vector<QV2VertexGroup>& groups) {
    out.i32(vertexBytes(groups));
    out.i32(at32(groups.size()));
    int32_t offset = 0;
    for (const QV2VertexGroup& g : groups) {
        const int32_t bytes = at32(g.verts.size() * static_cast<size_t>(g.stride));
        out.i32(offset);
        out.i32(g.stride);
        out.i32(bytes);
        offset += bytes;
    }
}

void writeQV2VertexGroup(ByteWriter& out, const QV2VertexGroup& group) {
    for (const QV2Vertex& v : group.verts) {
        out.f32(v.x);
        out.f32(v.y);
        out.f32(v.z);
        const size_t between = static_cast<size_t>(group.stride - 20);
        for (size_t f = 0; f < between / 4; ++f) out.f32(group.filler);
        out.zeros(between % 4);
        out.f32(v.u);
        out.f32(v.v);
    }
}

void writeQV2StaticPrim(ByteWriter& out, const QV2StaticPrim& prim) {
    writePrim(out, prim, [&] {
        out.i32(at32(prim.ranges.size()));
        for (const QV2StaticRange& r : prim.ranges) writeQV2StaticRange(out, r);
    });
}

void writeQV2VarPrim(ByteWriter& out, const QV2VarPrim& prim) {
    writePrim(out, prim, [&] {
        out.i32(0);  // lSizePrimData
        out.i32(at32(prim.ranges.size()));
        for (const QV2VarRange& r : prim.ranges) writeQV2VarRange(out, r);
    });
}

void writeQV2Block(ByteWriter& out, const QV2Block& block) {
    const size_t start = out.size();
    writeQV2MapOffsetPrims(out, block.group, 0, 0, 0, 0);
    const int32_t main = writeIndex(out, start, block.mainPrims, writeQV2VarPrim);
    const int32_t sub = writeIndex(out, start, block.subPrims, writeQV2VarPrim);
    const int32_t multi = writeIndex(out, start, block.multiPrims, writeQV2StaticPrim);
    out.patchI32(start + 4, at32(out.size() - start));
    out.patchI32(start + 8, main);
    out.patchI32(start + 12, sub);
    out.patchI32(start + 16, multi);
}

std::vector<uint8_t> qv2MapBytes(const QV2Map& map) {
    ByteWriter out;
    size_t recordAt = 0;  // the offset record, base of the material offset with textures
    if (map.withTextures) {
        const std::vector<uint8_t> section = qv2TexSectionBytes(map.textures);
        writeQV2MapFileHeader(out, 0, at32(section.size()));
        out.bytes(section);
        writeQV2MapBaseHeader(out, 1, 0);
        recordAt = out.size();
    } else {
        writeQV2MapFileHeader(out, 0, 0, 1);
    }
    const size_t offsetRecord = out.size();
    writeQV2MapOffsetUnknown(out, at32(map.blocks.size()), 0, at32(map.materialIds.size()));
    for (const QV2Block& block : map.blocks) writeQV2Block(out, block);
    out.patchI32(offsetRecord + 8, at32(out.size() - recordAt));
    for (uint16_t id : map.materialIds) writeQV2MapMaterial(out, id);
    out.patchI32(4, at32(out.size()));
    return out.data();
}
