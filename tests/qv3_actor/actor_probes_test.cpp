// The actor's animation probes and the early single-model reader, which the viewer does not call:
// the record searches, the trial layouts of a record, and the early reader's refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorEarlyReader.h"
#include "tests/qv3_actor/ActorTestArchive.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/writers/QV3ActorFigureWriter.h"

using namespace qv3actortest;

namespace {

constexpr uint32_t kMarker = 0x99999999u;

// A record of the model's identifier, then layout bytes whose words at 0 and 52 carry the marker
// (first alternative layout, 52 bytes), at 52 only (the second, 62 bytes), then neither (the base
// layout, 76 bytes).
std::vector<uint8_t> trialRecord(int32_t modelID, size_t layoutBytes) {
    ByteWriter w;
    w.i32(modelID);
    w.zeros(layoutBytes);
    auto mark = [&w](size_t at) { w.patchI32(4 + at, static_cast<int32_t>(kMarker)); };
    mark(0);
    mark(52);
    return w.data();
}

QV3ArcWriter probeArchive() {
    QV3ArcWriter a;
    a.addItem(qv3ActorItemBytes(qv3FigureModel(5)), kModelSize);  // starts with f1 = 0
    a.addItem(qv3FigureAnimItem(9, 2, 0.5f));
    a.addItem(trialRecord(5, 190));
    a.addItem(trialRecord(5, 200));
    a.addEmpty();
    // The probe reads a record's size from behind its identifier, so 4 bytes past its end.
    a.addItem({1, 2, 3, 4});
    return a;
}

} // namespace

TEST(ActorProbes, RecordSearches) {
    qvtest::ScopedTempCwd cwd;
    ASSERT_TRUE(probeArchive().writeSparse("chr.arc"));
    QV3_Actor actor;
    EXPECT_EQ(actor.findAnimFile(5, "chr.arc"), 2);
    EXPECT_EQ(actor.findAnimFile(0, "chr.arc"), 0);  // records are not told apart by size
    EXPECT_EQ(actor.findAnimFile(77, "chr.arc"), -1);
    EXPECT_EQ(actor.findAnimFile(5, "missing.arc"), -1);
    EXPECT_NE(errorLog().find("QV3_Actor::findAnimFile - ERROR: Unable to open file 'missing.arc': No such file or directory"),
              std::string::npos);
    EXPECT_EQ(actor.loadAnim("chr.arc", 5, 1), 1);
    EXPECT_EQ(actor.loadAnim("chr.arc", 5, 2), 0);
    EXPECT_NE(errorLog().find("QV3_Actor::loadAnim - ERROR: Didn't find segment 2 for modelID 5"), std::string::npos);
}

TEST(ActorProbes, RecordIsShownInItsTrialLayouts) {
    qvtest::ScopedTempCwd cwd;
    const QV3ArcWriter archive = probeArchive();
    Archive arc(archive.bytes());
    QV3_Actor actor;
    // The probe reads the record's size in bytes from behind the identifier.
    ASSERT_EQ(actor.loadAnimFile(arc.in, archive.itemOffset(2), 190), 1);
    const std::string log = errorLog();
    const char* const inOrder[] = {
        "TEST: (size - sizeRead)/sizeof(long) = 47",
        "]==---==[ F I R S T   A L T   A N I M   H E A D E R (size: 52)]==---==[",
        "\tLong  h->altAnimMarker: -1717986919",
        "  ----[ Check Alternate Values ]----",
        "\tlDat[12]: [ 99999999 ]",
        "TEST: sizeRead = 52",
        "]==---==[ S E C O N D   A L T   A N I M   H E A D E R (size: 62)]==---==[",
        "TEST: sizeRead = 114",
        "]==---==[ B A S E   A N I M   H E A D E R (size: 76)]==---==[",
        "\tShort sDat:",
        "TEST: sizeRead = 190",
    };
    size_t at = 0;
    for (const char* text : inOrder) {
        const size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << text;
        at = found;
    }
    // A layout that would reach past the record is not shown.
    ASSERT_EQ(actor.loadAnimFile(arc.in, archive.itemOffset(3), 200), 1);
    EXPECT_EQ(occurrences(errorLog(), "TEST: sizeRead = "), 6);
    EXPECT_EQ(actor.loadAnimFile(arc.in, archive.itemOffset(3), 71), 0);
    EXPECT_NE(errorLog().find("QV3_Actor::loadAnimFile - ERROR: size 71 or offset "), std::string::npos);
    EXPECT_EQ(actor.loadAnimFile(arc.in, 0, 5 << 20), 0);
    EXPECT_NE(errorLog().find("QV3_Actor::loadAnimFile - ERROR: size 5242880 is beyond the 4194304 bytes a record is probed for"),
              std::string::npos);
    EXPECT_EQ(actor.loadAnimFile(arc.in, arc.bytes.size() - 100, 190), 0);
    EXPECT_NE(errorLog().find("QV3_Actor::loadAnimFile - ERROR: Could only read 96 of 190 bytes: 190 records of 1 bytes at offset " +
                              std::to_string(arc.bytes.size() - 96) + " pass the 96 bytes left\n"),
              std::string::npos)
        << errorLog();
}

TEST(EarlyReader, RefusesWhatItCannotRead) {
    using namespace qv3early_field;
    QV3EarlyModel model;
    model.vertices.resize(4);
    model.indices = {0, 1, 2, 3};
    QV3EarlyLayout layout;
    const std::vector<uint8_t> good = qv3EarlyModelFileBytes(model, &layout);
    struct Case {
        const char* what;
        int32_t number;
        std::function<void(ByteWriter&)> fix;
        int result;
        std::string line;
    };
    const Case cases[] = {
        {"model number 0", 0, {}, -1, "ERROR: Invalid model number.  Must be between 0 - n "},
        {"no file", 1, nullptr, -2, "ERROR: Unable to open file for reading in QV3_Loader::LoadModel"},
        {"no models", 1, [](ByteWriter& w) { w.patchI32(4, 0); }, -3,
         "ERROR: Invalid model range in QV3_Loader::LoadModel - Check the values manually"},
        {"index record past the file", 5000, [](ByteWriter&) {}, -3,
         "ERROR: Unable to read the index record of model 5000 in QV3_Loader::LoadModel (0 of 16 bytes read): Invalid argument"},
        {"vertices past the file", 1, [&](ByteWriter& w) { w.patchI32(layout.header + kNumVerts, 0x7FFFFFFF); }, -4,
         "ERROR: Unable to allocate memory for verticies and indicies in QV3_Loader::LoadModel"},
        {"indices past the file", 1, [&](ByteWriter& w) { w.patchI32(layout.header + kNumIndices, 0x40000000); }, -4,
         "ERROR: Unable to allocate memory for indicies in QV3_Loader::LoadModel"},
        {"texture of 65535 x 65535", 1, [&](ByteWriter& w) { w.patchI32(layout.texture + 32 + 8, -1); }, -5,
         "ERROR: Unable to allocate memory for texture in QV3_Loader::LoadModel"},
        {"pixels cut off", 1, [](ByteWriter& w) { w.data().pop_back(); }, -5,
         "QV3_Loader::LoadModel - Couldn't read the texture - ERROR: 4 records of 1 bytes at offset " +
             std::to_string(good.size() - 4) + " pass the 3 bytes left\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::ScopedTempCwd cwd;
        if (c.fix) {
            ByteWriter w;
            w.bytes(good);
            c.fix(w);
            ASSERT_TRUE(writeFileBytes("early.mdl", w.data()));
        }
        QV3_Loader reader;
        EXPECT_EQ(reader.LoadModel("early.mdl", c.number), c.result);
        EXPECT_NE(errorLog().find(c.line), std::string::npos) << errorLog();
        EXPECT_TRUE(reader.vertices.empty());
        EXPECT_TRUE(reader.indices.empty());
    }
}

TEST(EarlyReader, SparseFileCannotAskForGigabytes) {
    using namespace qv3early_field;
    qvtest::ScopedTempCwd cwd;
    QV3EarlyModel model;
    model.vertices.resize(4);
    QV3EarlyLayout layout;
    ByteWriter w;
    w.bytes(qv3EarlyModelFileBytes(model, &layout));
    // 300 MiB of vertices, there as a hole.
    w.patchI32(layout.header + kNumVerts, (300 << 20) / 48);
    ASSERT_TRUE(writeSparseFile("early.mdl", int64_t{320} << 20, {{0, w.data()}}));
    QV3_Loader reader;
    EXPECT_EQ(reader.LoadModel("early.mdl", 1), -4) << errorLog();
    EXPECT_TRUE(reader.vertices.empty());
}

TEST(EarlyReader, VertexDumpOfAnImpossibleStride) {
    qvtest::ScopedTempCwd cwd;
    QV3_Loader reader;
    reader.header.numVerts = 1;
    reader.header.vertSectionSize = INT32_MIN;
    reader.dumpToFiles();
    EXPECT_NE(testLog().find("---===[ U N S U P P O R T E D   V E R T E X   S T R I D E (-2147483840) ]===---"),
              std::string::npos);
}

// Each of the four dump files that a full disk cuts short is named once, in the dump's own log;
// written whole, none is.
TEST(EarlyReader, DumpsCutShortAreReportedOncePerFile) {
    const char* const files[] = {"wpnIndexBinary.mdl", "wpnIndexAscii.mdl", "wpnVertexBinary.mdl", "wpnVertexAscii.mdl"};
    QV3_Loader reader;
    reader.header.numVerts = 200;
    reader.header.vertSectionSize = 192 + 48 * 200;
    reader.vertices.resize(200);
    reader.indices.assign(3000, 7);
    {
        qvtest::ScopedTempCwd cwd;
        reader.dumpToFiles();
        EXPECT_EQ(qvtest::occurrences(testLog(), "Unable to write"), 0u);
        for (const char* file : files) EXPECT_GE(qvtest::readFile(file).size(), 6000u) << file;
    }
    qvtest::ScopedTempCwd cwd;
    {
        qvtest::ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        reader.dumpToFiles();
    }
    const std::string log = testLog();
    for (const char* file : files) {
        EXPECT_EQ(qvtest::occurrences(log, std::string("QV3_Loader::dumpToFiles( ) - ERROR: Unable to write '") + file +
                                               "' - File too large"),
                  1u)
            << log;
    }
    EXPECT_NE(log.find("Done..."), std::string::npos);
}

// Records the index calls large but whose bytes are not there: a few lines, then their count.
TEST(ActorScan, UnreadableRecordsAreCounted) {
    qvtest::ScopedTempCwd cwd;
    QV3ArcWriter a;
    for (int k = 0; k < 30; ++k) a.setRecord(a.addEmpty(), 0x7FFFFF00, 0x200000);
    Archive arc(a.bytes());
    QV3_Actor actor;
    EXPECT_EQ(actor.getMinModelFrom(arc.in, "x.arc"), 1);
    EXPECT_EQ(actor.getMaxModelFrom(arc.in, "x.arc"), 30);
    const std::string log = errorLog();
    EXPECT_EQ(occurrences(log, "QV3_Actor::getMinModel() - ERROR: Couldn't read enough bytes for model_base_header - index #"), 20);
    EXPECT_NE(log.find("QV3_Actor::getMinModel() - ERROR: Couldn't read enough bytes for model_base_header - index #0 (0 of 64 read)"),
              std::string::npos);
    EXPECT_EQ(occurrences(log, "QV3_Actor::getMinModel() - NOTE: 10 further lines of records too short for a model_base_header were not written"), 1);
    EXPECT_EQ(occurrences(log, "QV3_Actor::getMaxModel() - NOTE: 10 further lines of records"), 1);
    EXPECT_EQ(occurrences(log, "M O D E L   B A S E   H E A D E R"), 40);
}
