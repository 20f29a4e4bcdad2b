// The edition-3 actor reader's load on writer-made archives in memory: the figure with its tables
// and primitives, its failures, the folding of sequence values, its traces and its bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Kestrun/Host/HostGlobals.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ModelKeys.h"
#include "tests/qv3_actor/ActorTestArchive.h"
#include "tools/writers/QV3ActorFigureWriter.h"

using namespace qv3actortest;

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

namespace {

struct TraceOn {
    TraceOn() { o_debug = true; }
    ~TraceOn() { o_debug = false; }
};

// A primitive of n vertices on palette slot 0, drawn as one strip.
QV3ActorPrimitive strip(int n) {
    QV3ActorPrimitive p;
    p.seqData1 = {0};
    for (int v = 0; v < n; ++v) {
        QV3ActorVertex vertex;
        vertex.position[0] = static_cast<float>(v);
        p.vertices.push_back(vertex);
        p.indices.push_back(static_cast<uint32_t>(v));
    }
    return p;
}

} // namespace

TEST(ActorLoad, TracesOfALoadShowWhatWasRead) {
    using namespace qv3actor_field;
    qvtest::ScopedTempCwd cwd;
    TraceOn trace;
    // Opaque offsets the traces subtract, as far apart as 32 bits allow.
    const std::vector<uint8_t> item = modelItem(qv3FigureModel(7), [](ByteWriter& w, const QV3ActorLayout& l) {
        w.patchI32(l.dataHeader + kDataOffsetQ11, INT32_MIN);
    });
    QV3ArcWriter writer;
    writer.addItem(item, kModelSize);
    Archive arc(writer.bytes());
    QV3_Actor actor;
    ASSERT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
    QV3ActorLayout layout;
    qv3ActorItemBytes(qv3FigureModel(7), &layout);
    const int64_t q10 = i32At(item, layout.dataHeader + kDataOffsetQ10);
    const int64_t vertHead = i32At(item, layout.dataHeader + kDataOffsetVertHead);
    const std::string log = errorLog();
    EXPECT_NE(log.find("\tU11-U10: " + std::to_string(int64_t{INT32_MIN} - q10) + "\n"), std::string::npos);
    EXPECT_NE(log.find("\tVertDataStart-U11: " + std::to_string(vertHead - int64_t{INT32_MIN})), std::string::npos);
    for (const char* text : {"M O D E L   B A S E   H E A D E R (size: 64)", "M O D E L   D A T A   H E A D E R (size: 128)",
                             "\tLong  h->modelID: 7", "  --Model Size Offsets (# 2)--", "\tmatSet1[12]: ",
                             "---------------SEQ DATA 1---------------", "\t12:\t11",
                             "---------------TEXTURE SEQ DATA (8 count)---------------",
                             "QV3_Actor::loadModel - Loading Alt Primitive 5", "TEXTURE LOAD PORTION",
                             "T E X T U R E   S U B   H E A D E R (size: 96)", "Finished Loading Primitive 4"}) {
        EXPECT_NE(log.find(text), std::string::npos) << text;
    }
}

// A trace is a line the load writes for every entry of a table, however large.
TEST(ActorLoad, TracesShowEveryEntryOfLargeTables) {
    qvtest::ScopedTempCwd cwd;
    TraceOn trace;
    QV3ActorModel model = qv3FigureModel(1);
    model.parents.resize(5000, 0xFF);
    model.primitives[0].altSeq1.assign(6000, 0);
    Archive arc(oneModel(model));
    QV3_Actor actor;
    EXPECT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
    const std::string log = errorLog();
    // The parent bytes' trace and the primitive's dump.
    EXPECT_EQ(occurrences(log, "more not shown"), 0);
    EXPECT_NE(log.find("\t4999:\t-1\n"), std::string::npos);
    EXPECT_EQ(log.find("\t5000:\t-1\n"), std::string::npos);
    EXPECT_NE(log.find("\t\t5999 - [ 0 ]\n"), std::string::npos);
}

// Each line a failed step writes carries that step's own counts, or says why it was not read.
TEST(ActorLoad, ShortReadLinesCountTheirOwnStep) {
    using namespace qv3actor_field;
    struct Case {
        const char* what;
        ItemPatch fix;
        bool loads;
        std::string line;
    };
    const Case cases[] = {
        {"parent bytes ending before they start",
         [](ByteWriter& w, const QV3ActorLayout& l) {
             const int32_t seq1 = i32At(w.data(), l.dataHeader + kDataOffsetMatSeq1);
             w.patchI32(l.dataHeader + kDataOffsetMatSeq2, seq1 - 4);
         },
         false, "QV3_Actor::loadModel - Couldn't read matrix seq 1 - ERROR: -4 records of 1 bytes at offset "},
        {"joint count past the data", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumMatSet1, 0x7FFFFFF0); },
         false, " of 137438952448 bytes read)"},
        {"alt table past the data", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.primitives[0] + kPrimNumAltSeq, 0x7FFFFFFF); },
         false, " of 6442450941 elements read)"},
        {"vertices past the end after a table that was read",
         [](ByteWriter& w, const QV3ActorLayout& l) {
             w.patchI32(l.primitives[4] + kPrimVertHeaderSize, 0x40000000);
             w.patchI32(l.primitives[4] + kPrimVertSectionSize, 0x40000000 + 48 * 48);
         },
         false, "QV3_Actor::loadModelPrimitive - ERROR: Couldn't read verticies (0 of 2304 bytes read): Invalid argument"},
        {"opaque section ending before it starts",
         [](ByteWriter& w, const QV3ActorLayout& l) {
             const int32_t q5 = i32At(w.data(), l.dataHeader + kDataOffsetQ5);
             w.patchI32(l.dataHeader + kDataOffsetQ7, q5 - 4);
         },
         true, "QV3_Actor::loadModel - Couldn't read unknown section - ERROR: -4 records of 1 bytes at offset "},
        {"primitive lists past the data",
         [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumVertexArrays, 0x40000000); },
         false, "QV3_Actor::loadModel - Couldn't read primitive array - ERROR: 1073741825 records of 160 bytes at offset 0 pass the "},
        {"a negative primitive count", [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.dataHeader + kDataNumAltVertArrays, -2); },
         false, "QV3_Actor::loadModel - ERROR: Invalid primitive counts (5 main, -2 alternative)"},
        {"texture pixels past the load's allowance",
         [](ByteWriter& w, const QV3ActorLayout& l) {
             // 2048 x 2048 pixels of 32 bits, 16 MiB the archive does not hold.
             const size_t sub = static_cast<size_t>(l.texBatch + 32);
             w.patchI16(sub + 8, 2048);
             w.patchI16(sub + 10, 2048);
             w.patchI32(sub + 16, 2048 * 2048 * 4);
         },
         true, "QV3_Actor::loadTex - Couldn't decode texture - ERROR: 4194304 records of 4 bytes pass the "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScopedTempCwd cwd;
        Archive arc(oneModel(qv3FigureModel(1), c.fix));
        QV3_Actor actor;
        EXPECT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), c.loads ? 1 : 0);
        const std::string log = errorLog();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(log.find(" of -"), std::string::npos) << log;
    }
}

TEST(ActorLoad, AFailedPrimitiveDumpsWhatWasRead) {
    using namespace qv3actor_field;
    qvtest::ScopedTempCwd cwd;
    TraceOn trace;
    const ItemPatch noVertices = [](ByteWriter& w, const QV3ActorLayout& l) { w.patchI32(l.primitives[1] + kPrimNumVerts, 0); };
    const std::vector<uint8_t> item = modelItem(qv3FigureModel(1), noVertices);
    QV3ActorLayout layout;
    qv3ActorItemBytes(qv3FigureModel(1), &layout);
    Archive arc(oneModel(qv3FigureModel(1), noVertices));
    QV3_Actor actor;
    EXPECT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 0);
    const std::string log = errorLog();
    const size_t failed = log.find("QV3_Actor::loadModel - ERROR: Couldn't load model primitive #1");
    ASSERT_NE(failed, std::string::npos);
    const std::string dump = log.substr(failed);
    const int32_t segment = i32At(item, layout.primitives[1] + kPrimSegmentSize);
    ASSERT_GT(segment, 0);
    EXPECT_NE(dump.find("\tLong  h->vertSegmentSize: " + std::to_string(segment) + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\tLong  h->numVerts: 0\n"), std::string::npos);
    EXPECT_NE(dump.find("\tLong  h->numSeq1: 4\n"), std::string::npos);
    EXPECT_NE(dump.find("\tLong  h->always8372234_1: 8372234\n"), std::string::npos);
}

// A file cannot make one load allocate more than its allowance: here every primitive names the
// same vertices, so each copy costs memory the file does not hold.
TEST(ActorLoad, PrimitivesSharingTheirBytesExhaustTheAllowance) {
    using namespace qv3actor_field;
    qvtest::ScopedTempCwd cwd;
    QV3ActorModel model = qv3FigureModel(1);
    model.primitives = {strip(200)};
    model.altPrimitives.clear();
    const ItemPatch sameBytes = [](ByteWriter& w, const QV3ActorLayout& l) {
        w.patchI32(l.primitives[0] + kPrimSegmentSize, 0);
        w.patchI32(l.dataHeader + kDataNumVertexArrays, 40);
    };
    Archive arc(oneModel(model, sameBytes, -1));
    QV3_Actor actor;
    EXPECT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), 0);
    const std::string refusal =
        lineStarting(errorLog(), "QV3_Actor::loadModelPrimitive - Couldn't read verticies - ERROR: 200 records of 48 bytes pass the ");
    ASSERT_FALSE(refusal.empty()) << errorLog();
    EXPECT_EQ(refusal.substr(refusal.rfind("bytes this load")), "bytes this load may still allocate");
    // One such primitive fits.
    Archive single(oneModel(model, {}, -1));
    EXPECT_EQ(actor.loadModelFrom(single.in, "x.arc", 0, ActorTextures::DecodeOnly), 1);
}

TEST(ActorLoad, SparseArchiveCannotAskForGigabytes) {
    using namespace qv3actor_field;
    qvtest::ScopedTempCwd cwd;
    // 512 MiB of joint matrices, there as a hole of a 600 MiB item.
    QV3ArcWriter writer;
    writer.addItem(modelItem(qv3FigureModel(1), [](ByteWriter& w, const QV3ActorLayout& l) {
                       w.patchI32(l.dataHeader + kDataNumMatSet1, 1 << 23);
                   }),
                   int64_t{600} << 20);
    ASSERT_TRUE(writer.writeSparse((cwd.path() / "chr.arc").string()));
    QV3_Actor actor;
    EXPECT_EQ(actor.loadModel((cwd.path() / "chr.arc").string().c_str(), 0), 0);
    // The allowance's cap, less the model's two size-offset records read before the set.
    EXPECT_EQ(lineStarting(errorLog(), "QV3_Actor::loadModel - Couldn't read matrix set 1"),
              "QV3_Actor::loadModel - Couldn't read matrix set 1 - ERROR: 8388608 records of 64 bytes pass the " +
                  std::to_string((int64_t{256} << 20) - 2 * 16) + " bytes this load may still allocate")
        << errorLog();
}

TEST(ActorLoad, RepeatedWorkAndLinesAreBounded) {
    using namespace qv3actor_field;
    struct Case {
        const char* what;
        QV3ActorModel model;
        ItemPatch fix;
        bool loads;
        std::vector<std::pair<std::string, int>> lines;  // text and how often it is written
    };
    QV3ActorModel folds = qv3FigureModel(1);
    folds.primitives[0].seqData1.assign(30, 13);  // 13 joints: each folds to 0
    QV3ActorModel wide = qv3FigureModel(1);
    wide.primitives[0].seqData1.assign(257, 0);
    QV3ActorModel widest = qv3FigureModel(1);
    widest.primitives[0].seqData1.assign(256, 0);
    QV3ActorModel failingTexture = qv3FigureModel(1);
    failingTexture.primitives.assign(70, strip(4));
    failingTexture.altPrimitives.clear();
    failingTexture.totalModelTex = 0;
    failingTexture.textures.clear();
    QV3ActorModel walk = qv3FigureModel(1);
    walk.altPrimitives.clear();
    walk.textures.clear();
    const ItemPatch chain = [](ByteWriter& w, const QV3ActorLayout& l) {
        // Behind the main primitives, 5000 headers each reaching the next.
        for (int k = 0; k < 5000; ++k) w.patchI32(static_cast<size_t>(l.texBatch + 160 * k), 160);
        w.patchI32(kBaseTexOffset, static_cast<int32_t>(l.texBatch + 160 * 5000));
    };
    const Case cases[] = {
        {"sequence values folded", folds, {}, true,
         {{"** WARNING: Seq Set 1, Index ", 20}, {"QV3_Actor::loadModel - NOTE: 10 further lines of folded sequence values and unusable primitives were not written", 1}}},
        {"a palette past one byte's reach", wide, {}, false,
         {{"QV3_Actor::loadModelPrimitive - ERROR: The primitive names 257 palette matrices, more than its bone bytes address (256)", 1}}},
        {"a palette of 256 entries", widest, {}, true, {{"palette matrices", 0}}},
        {"a texture that never decodes", failingTexture, {}, true,
         {{"QV3_Actor::loadModelPrimitive - ERROR: Couldn't load texture ", 64},
          {"QV3_Actor::loadModelPrimitive - ERROR: 64 textures tried in this load - texture ", 1}}},
        {"headers behind the main primitives", walk, chain, true,
         {{"QV3_Actor::loadModel - ERROR: Stopped after 4096 primitive headers behind the main primitives", 1},
          {"QV3_Actor::loadModel - ERROR: Loaded 5 primitives, but 4096 remained", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScopedTempCwd cwd;
        Archive arc(oneModel(c.model, c.fix));
        QV3_Actor actor;
        EXPECT_EQ(actor.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::DecodeOnly), c.loads ? 1 : 0);
        const std::string log = errorLog();
        for (const auto& [text, times] : c.lines) EXPECT_EQ(occurrences(log, text), times) << text;
    }
}
