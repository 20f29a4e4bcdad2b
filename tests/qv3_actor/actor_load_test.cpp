// The edition-3 actor reader on writer-made archives in memory: the plausibility test, the model
// scans, the load and its failures, the folding of sequence values and the texture decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "QV_initial_loader/QV3_Loader/QV3Actor.h"
#include "tools/writers/QV3ActorFigureWriter.h"
#include "tools/writers/QV3ArcWriter.h"

namespace {

constexpr int64_t kModelSize = 0x180000;

struct Archive {
    std::vector<uint8_t> bytes;
    RecordReader in;
    explicit Archive(std::vector<uint8_t> b) : bytes(std::move(b)) { in.openMemory(bytes.data(), bytes.size()); }
};

// One model at record 0, patched by fix (offsets from the item's start).
std::vector<uint8_t> oneModel(const QV3ActorModel& model, const std::function<void(ByteWriter&, const QV3ActorLayout&)>& fix = {}) {
    QV3ActorLayout layout;
    ByteWriter item;
    item.bytes(qv3ActorItemBytes(model, &layout));
    if (fix) fix(item, layout);
    QV3ArcWriter arc;
    arc.addItem(item.data(), kModelSize);
    return arc.bytes();
}

model_base_header header(int32_t numTex, int32_t texOffset, int32_t baseSize, int32_t always1, int32_t id) {
    model_base_header h{};
    h.numTex = numTex;
    h.texOffset = texOffset;
    h.baseHeaderSize = baseSize;
    h.always1_1 = always1;
    h.modelID = id;
    return h;
}

} // namespace

TEST(ActorRecords, IsModelTestsInItsOrder) {
    EXPECT_TRUE(QV3_Actor::isModel(header(5, 748, 64, 1, 0)));
    EXPECT_TRUE(QV3_Actor::isModel(header(-3, 748, 64, 1, 0)));
    EXPECT_FALSE(QV3_Actor::isModel(header(6, 748, 64, 1, 0)));
    EXPECT_FALSE(QV3_Actor::isModel(header(5, 747, 64, 1, 0)));
    EXPECT_FALSE(QV3_Actor::isModel(header(5, 748, 72, 1, 0)));
    EXPECT_FALSE(QV3_Actor::isModel(header(5, 748, 64, 0, 0)));
    EXPECT_FALSE(QV3_Actor::isModel(header(5, 748, 64, 1, -1)));
}

TEST(ActorLoad, FigureLoadsWithItsTablesAndPrimitives) {
    const QV3ActorModel model = qv3FigureModel(42);
    Archive arc(oneModel(model));
    QV3_Actor actor;
    ASSERT_EQ(actor.loadModelFrom(arc.in, "C:\\data\\chr.arc", 0, ActorTextures::DecodeOnly), 1);
    EXPECT_EQ(actor.baseHeader.modelID, 42);
    ASSERT_EQ(actor.matSet1.size(), 13u);
    // Stored transposed, held with the translation in elements 3, 7, 11.
    EXPECT_FLOAT_EQ(actor.matSet1[5].m[3], model.set1[5][3]);
    EXPECT_FLOAT_EQ(actor.matSet1[5].m[11], 90.0f);
    EXPECT_EQ(actor.matSeq1, model.parents);
    EXPECT_EQ(actor.matSet2.size(), 1u);
    EXPECT_EQ(actor.set2Joint(0, 13), 8);
    EXPECT_EQ(actor.texSeqData.size(), 4u);
    EXPECT_EQ(actor.m_pmSizeOffsets.size(), 2u);
    ASSERT_EQ(actor.numPrimitives, 6);
    ASSERT_EQ(actor.primitives.size(), 6u);
    EXPECT_EQ(actor.primitives[0].vertSize, 48);
    EXPECT_EQ(actor.primitives[3].vertSize, 32);
    EXPECT_EQ(actor.primitives[2].texModify, 1);
    for (const model_primitive& p : actor.primitives) EXPECT_TRUE(p.indicesInRange);
    EXPECT_EQ(actor.fileName, "C:\\data\\chr.arc");
    actor.release();
    EXPECT_EQ(actor.numPrimitives, 0);
    EXPECT_TRUE(actor.matSet1.empty());
}

TEST(ActorLoad, DamagedModelsFailCleanly) {
    using namespace qv3actor_field;
    struct Case {
        const char* what;
        std::function<void(ByteWriter&, const QV3ActorLayout&)> fix;
    };
    const Case cases[] = {
        {"not a model", [](ByteWriter& w, const QV3ActorLayout&) { w.patchI32(kBaseAlways1, 0); }},
        {"base header below 64", [](ByteWriter& w, const QV3ActorLayout&) { w.patchI32(kBaseHeaderSize, 48); }},
        {"huge joint count", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumMatSet1, 0x7FFFFFF0); }},
        {"negative joint count", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumMatSet1, -4); }},
        {"negative primitive count", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumVertexArrays, -1); }},
        {"huge primitive count", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumVertexArrays, 0x40000000); }},
        {"texture count 0", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumTex, 0); }},
        {"40-byte vertices", [](ByteWriter& w, const QV3ActorLayout& l) {
             int32_t headerSize;
             std::memcpy(&headerSize, w.data().data() + l.primitives[0] + 8, 4);
             w.patchI32(l.primitives[0] + kPrimVertSectionSize, headerSize + 96 * 40);
         }},
        {"no vertices", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.primitives[0] + kPrimNumVerts, 0); }},
        {"huge index count", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.primitives[1] + kPrimNumIndex, 0x7FFFFFFF); }},
        {"no set-2 matrix for a set-2 entry", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumMatSet2, 0); }},
        {"cut inside the primitives", [](ByteWriter&, const QV3ActorLayout&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = oneModel(qv3FigureModel(1), c.fix);
        if (std::string(c.what) == "cut inside the primitives") {
            // The archive ends where the item was cut.
            QV3ActorLayout layout;
            qv3ActorItemBytes(qv3FigureModel(1), &layout);
            bytes.resize(static_cast<size_t>(32 + layout.primitives[2] + 100));
        }
        Archive arc(bytes);
        QV3_Actor actor;
        EXPECT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 0);
        EXPECT_EQ(actor.numPrimitives, static_cast<int32_t>(actor.primitives.size()));
        EXPECT_TRUE(actor.primitives.empty());
    }
}

TEST(ActorLoad, SequenceValuesFoldIntoTheMatrixCount) {
    QV3ActorModel model = qv3FigureModel(1);
    model.primitives[0].seqData1 = {13, 15, -1, 2};
    Archive arc(oneModel(model));
    QV3_Actor actor;
    ASSERT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
    EXPECT_EQ(actor.primitives[0].seqData1, (std::vector<int16_t>{0, 2, -1, 2}));
}

TEST(ActorLoad, StripIndexPastTheVerticesIsMarked) {
    QV3ActorModel model = qv3FigureModel(1);
    model.primitives[1].indices.back() = 100000;
    Archive arc(oneModel(model));
    QV3_Actor actor;
    ASSERT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
    EXPECT_FALSE(actor.primitives[1].indicesInRange);
    EXPECT_TRUE(actor.primitives[0].indicesInRange);
}

TEST(ActorScan, ModelNumberRange) {
    const std::vector<uint8_t> model = qv3ActorItemBytes(qv3FigureModel(3));
    const std::vector<uint8_t> small = {1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<int64_t> sizes;  // 0: a small non-model item; else a model item of that size
        int min, max;
    };
    const Case cases[] = {
        {"none qualifies", {0, 0, 0}, 1, 3},
        {"model in the last record", {0, 0, kModelSize}, 2, 3},
        {"model in record 0 only", {kModelSize, 0, 0}, 0, 1},
        {"exactly 64 KiB is not seen", {0, 0x10000, 0}, 1, 3},
        {"between the two bounds", {0, 0x20000, 0}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QV3ArcWriter arc;
        for (int64_t s : c.sizes) {
            if (s == 0) arc.addItem(small); else arc.addItem(model, s);
        }
        Archive a(arc.bytes());
        QV3_Actor actor;
        EXPECT_EQ(actor.getMinModelFrom(a.in, "x.arc"), c.min);
        EXPECT_EQ(actor.getMaxModelFrom(a.in, "x.arc"), c.max);
    }
}

TEST(ActorTexture, StoredDepthsExpandToFourBytes) {
    struct Case {
        const char* what;
        QV3TexImage image;
        std::vector<uint8_t> first;  // the first pixel, blue, green, red, alpha
    };
    QV3TexImage bits10to14 = qv3UniformTexture16(2, 2, 0x7C00);
    QV3TexImage bit15low5 = qv3UniformTexture16(2, 2, 0x801F);
    QV3TexImage key24;
    key24.width = 2;
    key24.height = 1;
    key24.bpp = 24;
    key24.pixels = {0, 10, 20, 0, 0, 20};
    QV3TexImage wide24 = qv3UniformTexture32(2, 2, 1, 2, 3, 4);
    wide24.bpp = 24;  // its size says 32 bits
    QV3TexImage eight;
    eight.width = 2;
    eight.height = 2;
    eight.bpp = 8;
    eight.pixels = {9, 9, 9, 9};
    const Case cases[] = {
        {"16-bit red", bits10to14, {0, 0, 248, 0}},
        {"16-bit blue with alpha", bit15low5, {248, 0, 0, 255}},
        {"24-bit colour key", key24, {0, 10, 20, 0}},
        {"24-bit declared, 32-bit stored", wide24, {1, 2, 3, 4}},
        {"8-bit gives zeros", eight, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QV3ActorModel model = qv3FigureModel(1);
        model.textures = {c.image};
        Archive arc(oneModel(model));
        QV3_Actor actor;
        ASSERT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
        int32_t w = 0, h = 0;
        std::vector<uint8_t> bgra;
        ASSERT_TRUE(actor.loadTexPixels(actor.modelOffset + actor.baseHeader.texOffset, 0, arc.in, w, h, bgra));
        ASSERT_EQ(bgra.size(), static_cast<size_t>(w * h * 4));
        EXPECT_EQ(std::vector<uint8_t>(bgra.begin(), bgra.begin() + 4), c.first);
        if (std::string(c.what) == "24-bit colour key") {
            EXPECT_EQ(bgra[7], 255);
        }
    }
}

TEST(ActorTexture, DamagedSubHeadersAreRefused) {
    QV3TexImage huge = qv3UniformTexture32(2, 2, 1, 2, 3, 4);
    huge.width = 65535;
    huge.height = 65535;
    QV3TexImage empty = qv3UniformTexture32(2, 2, 1, 2, 3, 4);
    empty.width = 0;
    for (const QV3TexImage& image : {huge, empty}) {
        QV3ActorModel model = qv3FigureModel(1);
        model.textures = {image};
        Archive arc(oneModel(model));
        QV3_Actor actor;
        ASSERT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
        int32_t w = 0, h = 0;
        std::vector<uint8_t> bgra;
        EXPECT_FALSE(actor.loadTexPixels(actor.modelOffset + actor.baseHeader.texOffset, 0, arc.in, w, h, bgra));
    }
}

TEST(ActorMesh, FileNames) {
    EXPECT_EQ(actorMeshFileName("C:\\data\\chr.arc", 4096, 2), "qv3_model_chr.arc_4096_2.txt");
    EXPECT_EQ(actorMeshFileName("C:\\data\\a.arc", 4096, 2), "qv3_model_a.arc_4096_2.txt");
    EXPECT_EQ(actorMeshFileName("C:\\my data\\x y.arc", 4096, 2), "qv3_model_4096_2.txt");
    EXPECT_EQ(actorMeshFileName("/data/chr.arc", 4096, 2), "qv3_model_4096_2.txt");
    EXPECT_EQ(actorMeshFileName("C:\\d\\sub/chr.arc", 7, 0), "qv3_model_chr.arc_7_0.txt");
    EXPECT_EQ(actorMeshFileName("C:\\d\\ab", 7, 0), "qv3_model_   ab_7_0.txt");
}
