#include "tools/writers/QV3ActorWriter.h"

#include <algorithm>

namespace {

constexpr int32_t kMinTexOffset = 748;

void writeMatrix(ByteWriter& out, const QV3Matrix& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.f32(m[static_cast<size_t>(r * 4 + c)]);
}

void align(ByteWriter& out, size_t to) { out.padTo((out.size() + to - 1) / to * to); }

// A 48-byte vertex, or with small the 32 bytes without weights and bones.
void writeVertex(ByteWriter& out, const QV3ActorVertex& v, bool small) {
    for (float f : v.position) out.f32(f);
    if (!small) {
        for (float w : v.weights) out.f32(w);
        for (uint8_t b : v.bones) out.u8(b);
    }
    out.zeros(12);
    out.f32(v.uv[0]);
    out.f32(v.uv[1]);
}

// One primitive at the writer's end; its bytes count from where it starts.
void writePrimitive(ByteWriter& out, const QV3ActorPrimitive& p) {
    const int64_t start = static_cast<int64_t>(out.size());
    const int32_t vertSize = p.smallVertices ? 32 : 48;
    const int32_t offsetSeq1 = 160 + static_cast<int32_t>(p.altSeq1.size()) * 2;
    const int32_t offsetSeq2 = offsetSeq1 + static_cast<int32_t>(p.seqData1.size()) * 2;
    const int32_t offsetTexIndex = offsetSeq2 + static_cast<int32_t>(p.seqData2.size()) * 2;
    const int32_t offsetVertConst = (offsetTexIndex + 2 + 3) / 4 * 4;
    const int32_t vertHeaderSize = (offsetVertConst + 16 + 15) / 16 * 16;
    const int32_t numVerts = static_cast<int32_t>(p.vertices.size());
    const int32_t vertSectionSize = vertHeaderSize + numVerts * vertSize;
    const int32_t segment = (vertSectionSize + static_cast<int32_t>(p.indices.size()) * 4 + 15) / 16 * 16;

    const int32_t header[22] = {segment,        0,        vertHeaderSize, 7,  static_cast<int32_t>(p.indices.size()),
                                static_cast<int32_t>(p.altSeq1.size() / 3), 0, static_cast<int32_t>(p.seqData1.size()),
                                offsetSeq1,     static_cast<int32_t>(p.seqData2.size()), offsetSeq2, 0, 0, 1,
                                offsetTexIndex, offsetVertConst, 0, numVerts, vertSectionSize, 0, 4, 1};
    for (int32_t v : header) out.i32(v);
    out.zeros(8);
    for (int i = 0; i < 16; ++i) out.f32(0.0f);
    for (int16_t v : p.altSeq1) out.i16(v);
    for (int16_t v : p.seqData1) out.i16(v);
    for (int16_t v : p.seqData2) out.i16(v);
    out.i16(p.texNum);
    out.padTo(static_cast<size_t>(start + offsetVertConst));
    out.i32(8372234);
    out.i32(2044);
    out.i32(97);
    out.i32(0);
    out.padTo(static_cast<size_t>(start + vertHeaderSize));
    for (const QV3ActorVertex& v : p.vertices) writeVertex(out, v, p.smallVertices);
    for (uint32_t i : p.indices) out.u32(i);
    out.padTo(static_cast<size_t>(start + segment));
}

} // namespace

QV3Matrix qv3Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

QV3Matrix qv3Translation(float x, float y, float z) {
    QV3Matrix m = qv3Identity();
    m[3] = x;
    m[7] = y;
    m[11] = z;
    return m;
}

std::vector<uint8_t> qv3ActorItemBytes(const QV3ActorModel& model, QV3ActorLayout* layout) {
    QV3ActorLayout where;
    // Everything but the two headers, laid out from the data header on.
    ByteWriter body;
    body.zeros(128);
    const int32_t offsetMatSet1 = static_cast<int32_t>(body.size());
    for (const QV3Matrix& m : model.set1) writeMatrix(body, m);
    const int32_t offsetMatSeq1 = static_cast<int32_t>(body.size());
    body.bytes(model.parents);
    const int32_t offsetMatSeq2 = static_cast<int32_t>(body.size());
    for (uint8_t j : model.set2Joints) {
        body.u8(0);
        body.u8(j);
    }
    const int32_t offsetMatSet2 = static_cast<int32_t>(body.size());
    for (const QV3Matrix& m : model.set2) writeMatrix(body, m);
    const int32_t offsetTexIndex = static_cast<int32_t>(body.size());
    for (int32_t v : model.texIndexData) body.i32(v);
    const int32_t offsetTexSeq = static_cast<int32_t>(body.size());
    for (const auto& pair : model.texSeq) {
        body.i32(pair[0]);
        body.i32(pair[1]);
    }
    const int32_t offsetQ5 = static_cast<int32_t>(body.size());
    for (int32_t k = 0; k < model.opaque1Bytes / 4; ++k) body.i32(0x11110000 + k);
    body.zeros(static_cast<size_t>(model.opaque1Bytes % 4));
    const int32_t offsetQ7 = static_cast<int32_t>(body.size());
    const int32_t offsetQ10 = offsetQ7;
    body.zeros(static_cast<size_t>(model.opaque2Bytes));
    align(body, 16);
    const int32_t offsetVertHead = static_cast<int32_t>(body.size());
    std::vector<int64_t> primStarts;
    for (const QV3ActorPrimitive& p : model.primitives) {
        primStarts.push_back(static_cast<int64_t>(body.size()));
        writePrimitive(body, p);
    }
    const int32_t baseHeaderSize = 64 + 16 * model.sizeOffsetRecords;
    const int64_t bodyEnd = baseHeaderSize + static_cast<int64_t>(body.size());
    // The batch follows the main primitives directly and the alternative ones follow the batch,
    // so the walk behind the main list meets the batch at once.
    const int32_t texOffset = static_cast<int32_t>(std::max<int64_t>((bodyEnd + 15) / 16 * 16, kMinTexOffset));
    const std::vector<uint8_t> batch = qv3TexBatchBytes(model.textures);
    body.padTo(static_cast<size_t>(texOffset - baseHeaderSize));
    body.bytes(batch);
    align(body, 16);
    const int32_t offsetAltVertHead = static_cast<int32_t>(body.size());
    for (const QV3ActorPrimitive& p : model.altPrimitives) {
        primStarts.push_back(static_cast<int64_t>(body.size()));
        writePrimitive(body, p);
    }

    const int32_t dataHeader[32] = {0x3F, 1, offsetMatSet1, static_cast<int32_t>(model.set1.size()), offsetMatSeq1,
                                    static_cast<int32_t>(model.set2.size()), offsetMatSeq2, offsetMatSet2,
                                    static_cast<int32_t>(model.primitives.size()), offsetVertHead,
                                    static_cast<int32_t>(model.altPrimitives.size()), offsetAltVertHead, model.numTex,
                                    offsetTexIndex, model.totalModelTex, offsetTexSeq, 0, 3, offsetQ5, 0, offsetQ7, 0,
                                    offsetQ7, offsetQ10, offsetQ10, 1, 0, 0, 0, 0, 0, 0};
    ByteWriter out;
    const int32_t base[16] = {0, model.modelID, model.numTexBase, texOffset, 0, baseHeaderSize, 0, 1,
                              0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t v : base) out.i32(v);
    for (int32_t k = 0; k < model.sizeOffsetRecords; ++k) {
        out.i32(texOffset);
        out.zeros(12);
    }
    for (size_t k = 0; k < 32; ++k) body.patchI32(k * 4, dataHeader[k]);
    out.bytes(body.data());
    where.texBatch = texOffset;

    where.dataHeader = baseHeaderSize;
    where.matSet1 = baseHeaderSize + offsetMatSet1;
    where.matSeq1 = baseHeaderSize + offsetMatSeq1;
    where.texSeq = baseHeaderSize + offsetTexSeq;
    for (int64_t s : primStarts) where.primitives.push_back(baseHeaderSize + s);
    where.size = static_cast<int64_t>(out.size());
    if (layout) *layout = where;
    return out.data();
}

void qv3AppendBox(QV3ActorPrimitive& p, const float lo[3], const float hi[3], uint8_t slot) {
    // Six faces, each a four-vertex strip; faces joined by repeating the last and next vertex.
    static const int kFaces[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 0, 1}, {1, 1, 1}, {0, 0, 1}, {0, 1, 1}},
        {{0, 0, 1}, {0, 1, 1}, {0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}},
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 1}, {1, 0, 0}},
    };
    static const float kUV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& face : kFaces) {
        const uint32_t first = static_cast<uint32_t>(p.vertices.size());
        for (int k = 0; k < 4; ++k) {
            QV3ActorVertex v;
            for (int c = 0; c < 3; ++c) v.position[c] = face[k][c] ? hi[c] : lo[c];
            v.bones[0] = v.bones[1] = v.bones[2] = v.bones[3] = slot;
            v.uv[0] = kUV[k][0];
            v.uv[1] = kUV[k][1];
            p.vertices.push_back(v);
        }
        if (!p.indices.empty()) {
            p.indices.push_back(p.indices.back());
            p.indices.push_back(first);
        }
        for (uint32_t k = 0; k < 4; ++k) p.indices.push_back(first + k);
    }
}

std::vector<uint8_t> qv3EarlyModelFileBytes(const QV3EarlyModel& model, QV3EarlyLayout* layout) {
    constexpr int64_t kHeader = 32;  // behind records 0 and 1
    ByteWriter out;
    out.i32(0);
    out.i32(1);
    out.i32(0);
    out.i32(0);
    out.i32(static_cast<int32_t>(kHeader));
    out.zeros(12);
    const int32_t numVerts = static_cast<int32_t>(model.vertices.size());
    const int64_t modelBytes = 720 + 48 * static_cast<int64_t>(numVerts) + 4 * static_cast<int64_t>(model.indices.size());
    const int32_t texOffset = static_cast<int32_t>((modelBytes + 15) / 16 * 16);
    out.i32(0);
    out.i32(0);
    out.i32(1);  // one texture name
    out.i32(texOffset);
    out.zeros(192);
    writeMatrix(out, model.still);
    writeMatrix(out, model.moved);
    for (int k = 0; k < 3; ++k) writeMatrix(out, qv3Identity());
    out.zeros(68);
    out.i32(numVerts);
    out.i32(192 + 48 * numVerts);
    out.i32(static_cast<int32_t>(model.indices.size()));
    out.zeros(112);
    for (const QV3ActorVertex& v : model.vertices) writeVertex(out, v, false);
    for (uint32_t i : model.indices) out.u32(i);
    out.padTo(static_cast<size_t>(kHeader + texOffset));
    QV3TexImage image;
    image.width = model.texWidth;
    image.height = model.texHeight;
    image.pixels = model.rgba;
    writeQV3TexBatchHeader(out, {image});
    writeQV3TexSubHeader(out, image);
    out.bytes(model.rgba);
    if (layout) {
        layout->header = kHeader;
        layout->texture = kHeader + texOffset;
    }
    return out.data();
}
