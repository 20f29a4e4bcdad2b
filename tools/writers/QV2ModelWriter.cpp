#include "tools/writers/QV2ModelWriter.h"

namespace {

constexpr int32_t kBase = 64;
constexpr size_t kModelHeaderSize = 128;
constexpr size_t kVertexOffsetHeaderSize = 48;
constexpr int32_t kEndMarker = 0x0000ffff;

// The data header; the tex header and end marker lie at the offsets given.
void writeDataHeader(ByteWriter& out, int32_t offsetTexIDs, int32_t offsetEndMarker, int32_t q1, int32_t startIndex,
                     int32_t numIndex, int32_t q8) {
    out.i32(1);              // numTexID
    out.i32(offsetTexIDs);
    out.i32(offsetEndMarker);
    out.i32(0);              // numVertex4fs
    out.i32(q1);
    out.zeros(8);            // f1_vpdh, f2_vpdh
    out.zeros(64);           // q2_vpdh to q5_vpdh
    out.i32(startIndex);
    out.i32(numIndex);
    out.i32(q8);
}

void writeTexHeader(ByteWriter& out, int32_t texID) {
    out.i32(texID);
    out.zeros(12);
}

void writeEndMarker(ByteWriter& out, int32_t endMarker) {
    out.i32(endMarker);
    out.zeros(12);
}

} // namespace

void writeQV2LargeVertex(ByteWriter& out, const QV2LargeVertexDesc& v) {
    for (float p : v.position) out.f32(p);
    for (float w : v.weights) out.f32(w);
    out.zeros(8);
    out.f32(v.u);
    out.f32(v.v);
    for (uint8_t p : v.palette) out.u8(p);
}

void writeQV2SmallVertex(ByteWriter& out, const QV2SmallVertexDesc& v) {
    for (float p : v.position) out.f32(p);
    for (float w : v.weights) out.f32(w);
    out.zeros(16);
    out.f32(v.u);
    out.f32(v.v);
    out.zeros(8);
    for (int16_t m : v.matIndex) out.i16(m);
}

void writeQV2LargePrim(ByteWriter& out, const QV2LargePrimDesc& prim, int32_t endMarker) {
    const int32_t texAt = 128;
    const int32_t seq1At = texAt + 16;
    const int32_t seq2At = seq1At + 2 * static_cast<int32_t>(prim.seqData1.size());
    const int32_t endAt = seq2At + 2 * static_cast<int32_t>(prim.seqData2.size());
    const int32_t headerSize = endAt + 16 + prim.paddingAfter;
    out.i32(headerSize);
    out.i32(0);
    out.i32(static_cast<int32_t>(prim.seqData1.size()));
    out.i32(seq1At);
    out.i32(static_cast<int32_t>(prim.seqData2.size()));
    out.i32(seq2At);
    writeDataHeader(out, texAt, endAt, prim.q1_vpdh, prim.startIndex, prim.numIndex, 0);
    writeTexHeader(out, prim.texID);
    for (int16_t j : prim.seqData1) out.i16(j);
    for (int16_t b : prim.seqData2) out.i16(b);
    writeEndMarker(out, endMarker);
    out.zeros(static_cast<size_t>(prim.paddingAfter));
}

void writeQV2SmallPrim(ByteWriter& out, const QV2SmallPrimDesc& prim, int32_t endMarker) {
    const int32_t endAt = 128;
    out.i32(endAt + 16);
    out.i32(0);
    writeDataHeader(out, prim.offsetTexIDs, endAt, 0, prim.startIndex, prim.numIndex, prim.afterLarge);
    writeTexHeader(out, prim.texID);
    writeEndMarker(out, endMarker);
}

std::vector<uint8_t> qv2ModelFileBytes(const QV2ModelDesc& desc, QV2ModelLayout* layoutOut) {
    QV2ModelLayout layout;
    ByteWriter out;
    out.zeros(4);
    out.i32(desc.modelID);
    out.zeros(56);

    // The skeleton writer puts its blocks right behind the header, where this file keeps its
    // vertex offset header: write it apart and move the blocks (and their offsets) behind that.
    ByteWriter skeleton;
    const QV4HeaderLayout blocks = writeQV4ModelHeader(skeleton, desc.skeleton);
    const std::vector<uint8_t>& s = skeleton.data();
    out.bytes(s.data(), kModelHeaderSize);
    out.zeros(kVertexOffsetHeaderSize);
    out.bytes(s.data() + kModelHeaderSize, s.size() - kModelHeaderSize);
    // Every offset into the blocks moves with them; a zero offset names nothing.
    auto shiftLongAt = [&out](size_t at) {
        int32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<int32_t>(out.data()[at + i]) << (8 * i);
        if (value != 0) out.patchI32(at, value + static_cast<int32_t>(kVertexOffsetHeaderSize));
    };
    for (size_t field : {qv4_header_field::offsetMatSet1, qv4_header_field::offsetSeqDat1, qv4_header_field::offsetSeqDat2,
                         qv4_header_field::offsetMatSet2, qv4_header_field::offsetTexSetIDs,
                         qv4_header_field::offsetTexIDMapping, qv4_header_field::offsetQuatData,
                         qv4_header_field::offsetQ5_mh, qv4_header_field::offsetExtents, qv4_header_field::offset_q7_mh})
        shiftLongAt(kBase + field);
    const size_t blockShift = kBase + kVertexOffsetHeaderSize;
    if (desc.skeleton.hasAffine) shiftLongAt(blockShift + blocks.q7Long);
    for (size_t a = 0; a < desc.skeleton.assemblies.size(); ++a) shiftLongAt(blockShift + blocks.assemblyRecords + 8 * a + 4);

    auto here = [&out] { return static_cast<int32_t>(out.size()) - kBase; };
    const int32_t largeAt = here();
    for (const QV2LargePrimDesc& prim : desc.largePrims) {
        layout.largePrims.push_back(out.size());
        writeQV2LargePrim(out, prim, kEndMarker);
    }
    layout.largeVerts = out.size();
    for (const QV2LargeVertexDesc& v : desc.largeVerts) writeQV2LargeVertex(out, v);
    layout.largeIndices = out.size();
    for (int16_t i : desc.largeIndices) out.i16(i);
    const int32_t smallAt = here();
    for (const QV2SmallPrimDesc& prim : desc.smallPrims) {
        layout.smallPrims.push_back(out.size());
        writeQV2SmallPrim(out, prim, kEndMarker);
    }
    layout.smallVerts = out.size();
    for (const QV2SmallVertexDesc& v : desc.smallVerts) writeQV2SmallVertex(out, v);
    layout.smallIndices = out.size();
    for (int16_t i : desc.smallIndices) out.i16(i);
    if (!desc.texSection.empty()) {
        layout.texSection = out.size();
        out.bytes(desc.texSection);
        out.patchI32(qv2_model_field::baseTexOffset, static_cast<int32_t>(layout.texSection));
    }

    out.patchI32(kBase + qv4_header_field::numVertSects, static_cast<int32_t>(desc.largePrims.size()));
    out.patchI32(kBase + qv4_header_field::offsetVertSects, largeAt);
    out.patchI32(kBase + qv4_header_field::numAltVertSects, static_cast<int32_t>(desc.smallPrims.size()));
    out.patchI32(kBase + qv4_header_field::offsetAltVertSects, smallAt);
    const size_t voh = layout.vertexOffsetHeader;
    out.patchI32(voh + qv2_model_field::vohNumSet1Verts, static_cast<int32_t>(desc.largeVerts.size()));
    out.patchI32(voh + qv2_model_field::vohOffsetSet1Verts, static_cast<int32_t>(layout.largeVerts) - kBase);
    out.patchI32(voh + qv2_model_field::vohNumSet2Verts, static_cast<int32_t>(desc.smallVerts.size()));
    out.patchI32(voh + qv2_model_field::vohOffsetSet2Verts, static_cast<int32_t>(layout.smallVerts) - kBase);
    out.patchI32(voh + qv2_model_field::vohOffsetSet1Index, static_cast<int32_t>(layout.largeIndices) - kBase);
    out.patchI32(voh + qv2_model_field::vohOffsetSet2Index, static_cast<int32_t>(layout.smallIndices) - kBase);
    if (layoutOut) *layoutOut = layout;
    return out.data();
}
