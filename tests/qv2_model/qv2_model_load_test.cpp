// Reading edition-2 model files: what a good file gives, the inverse joint matrices, and damaged
// files that must fail cleanly with the model left empty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/qv2_model/QV2ModelFixture.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "tests/support/FailingNew.h"
#include "tests/support/SmallStack.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV2TexSectionWriter.h"
#include "tools/writers/QV4ModelWriter.h"

namespace fs = std::filesystem;
using namespace qv2test;

namespace {

class QV2ModelLoad : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = cwd_.path() / name;
        writeBytes(path, bytes);
        return path;
    }
    std::string errors() const { return qvtest::readFile(cwd_.path() / "Error.txt"); }

    qvtest::ScopedTempCwd cwd_;
};

TEST_F(QV2ModelLoad, GoodFileGivesEveryBlockAndCountsItsBytes) {
    const QV2ModelDesc desc = twoJointDesc();
    const fs::path path = write("two.mdl", qv2ModelFileBytes(desc));
    qv2_model model;
    EXPECT_EQ(model.loadData(path.c_str()), expectedByteCount(desc));
    ASSERT_TRUE(model.m_bLoaded);
    EXPECT_EQ(model.m_sFileName, path.string());
    EXPECT_EQ(model.m_baseHeader.modelID, 77);
    EXPECT_EQ(model.m_largeSet.m_lNumPrims, 2);
    EXPECT_EQ(model.m_largeSet.m_lNumVerts, 4);
    EXPECT_EQ(model.m_largeSet.m_lNumIndices, 8);
    EXPECT_EQ(model.m_largeSet.m_pPrims[1].seqData2, std::vector<int16_t>{0});
    EXPECT_EQ(model.m_largeSet.m_pPrims[1].m_dataHeader.q1_vpdh, 1);
    EXPECT_EQ(model.m_smallSet.m_lNumPrims, 1);
    EXPECT_EQ(model.m_smallSet.m_pVerts[2].matIndex[1], 0);
    EXPECT_EQ(model.m_plTexSetIDs, (std::vector<int32_t>{4711, 4712}));
    EXPECT_EQ(model.m_plTexIDMapping, model.m_dynHeader.texIDMapping);
    ASSERT_EQ(model.m_pcBoneMat.size(), 1u);
    const Matrix4 bone = mat4Multiply(model.m_dynHeader.matSet1[1], model.m_dynHeader.matSet2[0]);
    EXPECT_EQ(std::memcmp(model.m_pcBoneMat[0].m, bone.m, sizeof bone.m), 0);
    EXPECT_TRUE(model.m_bFirstRender);
    EXPECT_EQ(model.m_lNumFrames, -1);
    EXPECT_TRUE(contains(errors(), "qv2_model::loadData( ) - End load QV2 Model '" + path.string() + "'"));
}

TEST_F(QV2ModelLoad, OptionalPartsAndTheWalkOverPrimitives) {
    struct Case {
        const char* name;
        std::function<void(QV2ModelDesc&)> change;
        const char* logged;   // nullptr: nothing particular
        std::function<void(const qv2_model&)> check;
    };
    const Case cases[] = {
        {"no small set: its offsets are never read",
         [](QV2ModelDesc& s) {
             s.smallPrims.clear();
             s.smallVerts.clear();
             s.smallIndices.clear();
         },
         nullptr, [](const qv2_model& m) { EXPECT_EQ(m.m_smallSet.m_lNumPrims, 0); }},
        {"spare bytes behind a primitive: one CHECK, the next is read at its headerSize",
         [](QV2ModelDesc& s) { s.largePrims[0].paddingAfter = 12; },
         "qv2_vertex_large_header::loadDataHeader( ) - CHECK: Should be at offset",
         [](const qv2_model& m) { EXPECT_EQ(m.m_largeSet.m_pPrims[1].m_texHeader.texID, 1); }},
        {"small tex header at 112 whatever offsetTexIDs says",
         [](QV2ModelDesc& s) { s.smallPrims[0].offsetTexIDs = 100; },
         "qv2_vertex_data_short::loadDataHeader( ) - WARNING: Should be at offset",
         [](const qv2_model& m) { EXPECT_EQ(m.m_smallSet.m_pPrims[0].m_texHeader.texID, 1); }},
        {"empty palette lists and texture tables read nothing",
         [](QV2ModelDesc& s) {
             s.largePrims[0].seqData1.clear();
             s.largePrims[1].seqData1.clear();
             s.largePrims[1].seqData2.clear();
         },
         nullptr, [](const qv2_model& m) { EXPECT_EQ(m.m_largeSet.m_pPrims[1].paletteSize(), 0); }},
        {"the index count is the last primitive's end, not the largest",
         [](QV2ModelDesc& s) { s.largeIndices.push_back(0); },
         nullptr, [](const qv2_model& m) { EXPECT_EQ(m.m_largeSet.m_lNumIndices, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::writeFile(cwd_.path() / "Error.txt", "");
        QV2ModelDesc desc = twoJointDesc();
        c.change(desc);
        const fs::path path = write("case.mdl", qv2ModelFileBytes(desc));
        qv2_model model;
        EXPECT_EQ(model.loadData(path.c_str()), expectedByteCount(desc));
        ASSERT_TRUE(model.m_bLoaded);
        if (c.logged) {
            EXPECT_EQ(occurrences(errors(), c.logged), 1) << errors();
        }
        c.check(model);
    }
}

// A damaged file is a good one with a patch; offsets are the writer's. Each case logs into a
// directory of its own and is checked by a whole line of its log.
TEST_F(QV2ModelLoad, DamagedFilesFailCleanly) {
    using Patch = std::function<void(std::vector<uint8_t>&, const QV2ModelLayout&)>;
    auto i32At = [](size_t at, int32_t value) -> Patch {
        return [at, value](std::vector<uint8_t>& b, const QV2ModelLayout&) {
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        };
    };
    auto inPrim = [](bool large, size_t prim, size_t field, int32_t value) -> Patch {
        return [=](std::vector<uint8_t>& b, const QV2ModelLayout& l) {
            const size_t at = (large ? l.largePrims : l.smallPrims)[prim] + field;
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        };
    };
    auto byteAt = [](std::function<size_t(const QV2ModelLayout&)> where, uint8_t value) -> Patch {
        return [=](std::vector<uint8_t>& b, const QV2ModelLayout& l) { b[where(l)] = value; };
    };
    namespace f = qv2_model_field;
    namespace h = qv4_header_field;
    const size_t header = 64, offsets = 192;
    QV2ModelLayout layout;
    const std::vector<uint8_t> good = qv2ModelFileBytes(twoJointDesc(), &layout);
    const std::string size = std::to_string(good.size());
    const std::string second = std::to_string(layout.largePrims[1]);
    auto i32Of = [&](size_t at) {
        return static_cast<int32_t>(good[at] | good[at + 1] << 8 | good[at + 2] << 16 | static_cast<uint32_t>(good[at + 3]) << 24);
    };
    const size_t texSetsAt = header + static_cast<size_t>(i32Of(header + h::offsetTexSetIDs));
    const size_t mappingAt = header + static_cast<size_t>(i32Of(header + h::offsetTexIDMapping));
    struct Case {
        const char* name;
        Patch patch;
        std::vector<std::string> lines;   // each a whole line of Error.txt
    };
    const Case cases[] = {
        {"no large primitive", i32At(header + h::numVertSects, 0),
         {"qv2_model::loadData( ) - Could not load large vertex headers"}},
        {"negative primitive count", i32At(header + h::numVertSects, -3),
         {"qv2_model::loadData( ) - Could not load large vertex headers"}},
        {"primitives past the end", i32At(header + h::numVertSects, 1 << 28),
         {"qv2_vertex_large_header::loadDataHeader( ) - ERROR: (Header 0 of 268435456) Didn't read header at offset " +
              std::to_string(layout.largePrims[0]) + ": 268435456 records of 128 bytes at offset " +
              std::to_string(layout.largePrims[0]) + " pass the " + std::to_string(good.size() - layout.largePrims[0]) +
              " bytes left",
          "qv2_model::loadData( ) - Could not load large vertex headers"}},
        {"large primitives outside the file", i32At(header + h::offsetVertSects, 1 << 30),
         {"qv2_model::loadData( ) - Could not load large vertex headers"}},
        {"no large vertex", i32At(offsets + f::vohNumSet1Verts, 0),
         {"qv2_model::loadData( ) - Could not load large vertex headers' Verts"}},
        {"negative vertex count", i32At(offsets + f::vohNumSet1Verts, -1),
         {"qv2_model::loadData( ) - Could not load large vertex headers' Verts"}},
        {"large vertices before the file", i32At(offsets + f::vohOffsetSet1Verts, -100),
         {"qv2_model::loadData( ) - Could not load large vertex headers' Verts"}},
        {"large indices past the end", i32At(offsets + f::vohOffsetSet1Index, static_cast<int32_t>(good.size())),
         {"qv2_model::loadData( ) - Could not load large vertex headers' Indices"}},
        {"index list past the end", inPrim(true, 1, f::largeData + f::dataNumIndex, 0x7ffffff0),
         {"qv2_model::loadData( ) - Could not load large vertex headers' Indices"}},
        {"small set announced without vertices", i32At(offsets + f::vohNumSet2Verts, 0),
         {"qv2_model::loadData( ) - Could not load small vertex headers' Verts"}},
        {"small primitives outside the file", i32At(header + h::offsetAltVertSects, -4096),
         {"qv2_model::loadData( ) - Could not load small vertex headers"}},
        {"negative texture set count", i32At(header + h::numTexSetIDs, -2),
         {"qv2_model::loadData() - Could not read tex set IDs - ERROR: -2 records of 4 bytes at offset " +
              std::to_string(texSetsAt) + " pass the " + std::to_string(good.size() - texSetsAt) +
              " bytes left"}},
        {"texture sets before the file", i32At(header + h::offsetTexSetIDs, -1000),
         {"qv2_model::loadData() - Could not read tex set IDs - ERROR: 2 records of 4 bytes at offset -936 pass the 0 bytes left"}},
        {"texture table past the end", i32At(header + h::numTexIDMapping, 1 << 29),
         {"qv2_model::loadData() - Could not read tex ID mapping - ERROR: 1073741824 records of 4 bytes at offset " +
              std::to_string(mappingAt) + " pass the " + std::to_string(good.size() - mappingAt) +
              " bytes left"}},
        {"more joints than the file holds", i32At(header + h::numMatSet1, 1 << 24),
         {"qv2_model::loadData( ) - Could not load model dynamic header"}},
        {"a primitive shorter than its headers", inPrim(true, 0, f::primHeaderSize, 16),
         {"qv2_vertex_large_header::loadDataHeader( ) - ERROR: (Header 1 of 2) Didn't read header at offset " +
              std::to_string(layout.largePrims[0] + 16) + ": the primitive before it is shorter than its headers"}},
        {"tex header outside the file", inPrim(true, 0, f::largeData + f::dataOffsetTexIDs, 1 << 30),
         {"qv2_vertex_large_header::loadDataHeader( ) - ERROR: (Header 0 of 2) Didn't read header at offset " +
              std::to_string(layout.largePrims[0]) + ": its tex header at offset " +
              std::to_string(layout.largePrims[0] + (1 << 30)) + " lies outside the file of " + size + " bytes"}},
        // A refused count is the reason, not the last system error.
        {"palette list past the end", inPrim(true, 1, 8 + 8, 1 << 30),
         {"qv2_vertex_data_long::loadDataHeader() - Could not read vertex seq 2 data - ERROR: 1073741824 records of 2 bytes at offset " +
              std::to_string(layout.largePrims[1] + 146) + " pass the " + std::to_string(good.size() - layout.largePrims[1] - 146) +
              " bytes left",
          "qv2_vertex_large_header::loadDataHeader( ) - ERROR: (Header 1 of 2) Didn't read header at offset " + second +
              ": 1073741824 records of 2 bytes at offset " + std::to_string(layout.largePrims[1] + 146) + " pass the " +
              std::to_string(good.size() - layout.largePrims[1] - 146) + " bytes left"}},
        {"end marker outside the file", inPrim(false, 0, f::smallData + f::dataOffsetEndMarker, -200000),
         {"qv2_vertex_small_header::loadDataHeader( ) - ERROR: (Header 0 of 1) Didn't read header at offset " +
              std::to_string(layout.smallPrims[0]) + ": offset " + std::to_string(static_cast<long>(layout.smallPrims[0]) - 200000) +
              " lies outside the file of " + size + " bytes"}},
        {"a primitive drawing past the index list", inPrim(true, 0, f::largeData + f::dataNumIndex, 9),
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: large prim 0 draws indices 0 to 9 of 8"}},
        {"a negative start index", inPrim(true, 0, f::largeData + f::dataStartIndex, -1),
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: large prim 0 draws indices -1 to 3 of 8"}},
        {"an index past the vertices",
         [](std::vector<uint8_t>& b, const QV2ModelLayout& l) { b[l.largeIndices + 2] = 4; },
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: large prim 0 names vertex 4 of 4"}},
        {"a palette joint past the skeleton",
         [](std::vector<uint8_t>& b, const QV2ModelLayout& l) { b[l.largePrims[0] + 144] = 2; },
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: large prim palette of 0 names matrix 2 of 2"}},
        {"a palette bone past the bones",
         [](std::vector<uint8_t>& b, const QV2ModelLayout& l) { b[l.largePrims[1] + 146] = 1; },
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: large prim palette of 1 names matrix 1 of 1"}},
        {"a texture mapping past the table", inPrim(true, 1, 128, 2),
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: large prim 1 names texture mapping 2 of 2"}},
        {"a negative texture mapping", inPrim(false, 0, 112, -1),
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: small prim 0 names texture mapping -1 of 2"}},
        {"a small vertex joint past the skeleton",
         byteAt([](const QV2ModelLayout& l) { return l.smallVerts + 72 + 64; }, 5),
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: small vertex 1 names matrix 5 of 2"}},
        {"a small vertex bone past the bones",
         byteAt([](const QV2ModelLayout& l) { return l.smallVerts + 2 * 72 + 66; }, 1),
         {"qv2_model::loadData( ) - ERROR: 'damaged.mdl' is damaged: small vertex 2 names matrix 1 of 1"}},
        {"cut inside the large vertices",
         [](std::vector<uint8_t>& b, const QV2ModelLayout& l) { b.resize(l.largeVerts + 20); },
         {"qv2_model::loadData( ) - Could not load large vertex headers' Verts"}},
        {"cut inside the base header", [](std::vector<uint8_t>& b, const QV2ModelLayout&) { b.resize(40); },
         {"qv2_model::loadData() - ERROR: Could not read base model head (40 of 64 read ) - REASON: the data end before the record does"}},
        {"cut inside the vertex offset header", [](std::vector<uint8_t>& b, const QV2ModelLayout&) { b.resize(200); },
         {"qv2_model::loadData() - Could not read vertex offset head (8 of 48 read ) - REASON: the data end before the record does"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::ScopedTempCwd own;
        std::vector<uint8_t> bytes = good;
        c.patch(bytes, layout);
        writeBytes(own.path() / "damaged.mdl", bytes);
        qv2_model model;
        EXPECT_EQ(model.loadData("damaged.mdl"), 0);
        EXPECT_FALSE(model.m_bLoaded);
        EXPECT_TRUE(model.m_largeSet.m_pPrims.empty());
        EXPECT_TRUE(model.m_pcBoneMat.empty());
        EXPECT_TRUE(model.m_dynHeader.matSet1.empty());
        EXPECT_TRUE(model.m_sFileName.empty());
        const std::string log = qvtest::readFile(own.path() / "Error.txt");
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(log, line)) << line << "\n" << log;
        EXPECT_FALSE(contains(log, ": Success")) << log;
    }
}

TEST_F(QV2ModelLoad, ASparseModelOfTerabytesFailsWithoutAllocatingGigabytes) {
    namespace f = qv2_model_field;
    namespace h = qv4_header_field;
    const std::vector<uint8_t> good = qv2ModelFileBytes(twoJointDesc());
    auto i32 = [](std::vector<uint8_t>& b, size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> patch;
        std::string line;
    };
    const Case cases[] = {
        {"2^31 - 1 large vertices in the holes",
         [&](std::vector<uint8_t>& b) {
             i32(b, 192 + f::vohNumSet1Verts, 0x7fffffff);
             i32(b, 192 + f::vohOffsetSet1Verts, 1 << 30);
         },
         "qv2_vertex_large_header::loadDataVerts() - Could not read vertex data - ERROR: 2147483647 records of 48 bytes pass the "},
        {"2^30 large primitives in the holes",
         [&](std::vector<uint8_t>& b) {
             i32(b, 64 + h::numVertSects, 1 << 30);
             i32(b, 64 + h::offsetVertSects, 1 << 30);
         },
         "qv2_vertex_large_header::loadDataHeader( ) - ERROR: (Header 0 of 1073741824) Didn't read header at offset 1073741888: "
         "1073741824 records of " + std::to_string(sizeof(qv2_vertex_data_long)) + " bytes pass the "},
        {"2^31 - 1 texture sets in the holes",
         [&](std::vector<uint8_t>& b) {
             i32(b, 64 + h::numTexSetIDs, 0x7fffffff);
             i32(b, 64 + h::offsetTexSetIDs, 1 << 30);
         },
         "qv2_model::loadData() - Could not read tex set IDs - ERROR: 2147483647 records of 4 bytes pass the 134217728 bytes this load may still allocate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::ScopedTempCwd own;
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        ASSERT_TRUE(writeSparseFile("sparse.mdl", int64_t{2} << 40, {{0, bytes}}));
        qv2_model model;
        EXPECT_EQ(model.loadData("sparse.mdl"), 0);
        EXPECT_FALSE(model.m_bLoaded);
        EXPECT_TRUE(contains(qvtest::readFile(own.path() / "Error.txt"), c.line)) << qvtest::readFile(own.path() / "Error.txt");
    }
}

// A model's last table, the small set's index list, named in the holes of a sparse file far
// larger than the cap, so the cap alone bounds it: the count its allowance has left room for is
// read whole, one index more is refused with the allowance's line and the model does not load.
TEST_F(QV2ModelLoad, AModelIsReadAsFarAsItsAllowanceAndNoFurther) {
    constexpr int64_t kMiB = int64_t{1} << 20;
    QV2ModelLayout layout;
    const std::vector<uint8_t> good = qv2ModelFileBytes(twoJointDesc(), &layout);
    ASSERT_EQ(layout.smallPrims.size(), 1u);
    constexpr int32_t kHole = 1 << 30;
    const auto load = [&](int32_t indices) {
        std::vector<uint8_t> bytes = good;
        namespace f = qv2_model_field;
        const auto put32 = [&bytes](size_t at, int32_t value) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        };
        put32(layout.vertexOffsetHeader + f::vohOffsetSet2Index, kHole);
        put32(layout.smallPrims[0] + f::smallData + f::dataStartIndex, 0);
        put32(layout.smallPrims[0] + f::smallData + f::dataNumIndex, indices);
        EXPECT_TRUE(writeSparseFile((cwd_.path() / "names.mdl").string(), int64_t{2} << 40, {{0, bytes}}));
        qvtest::writeFile(cwd_.path() / "Error.txt", "");
        qv2_model model;
        model.loadData((cwd_.path() / "names.mdl").c_str());
        return model.m_bLoaded != 0 && model.m_smallSet.m_lNumIndices == indices;
    };
    const std::string context = "qv2_vertex_small_header::loadDataIndex() - Could not read index data - ERROR: ";
    const auto refusal = [&](int32_t indices) {
        return context + std::to_string(indices) + " records of 2 bytes pass the ";
    };
    // What the tables before the list leave of the 128 MiB, as a list of the whole cap finds it.
    const int32_t wholeCap = static_cast<int32_t>((128 * kMiB) / 2);
    ASSERT_FALSE(load(wholeCap));
    const std::string log = errors();
    const size_t at = log.find(refusal(wholeCap));
    ASSERT_NE(at, std::string::npos) << log;
    const int64_t left = std::stoll(log.substr(at + refusal(wholeCap).size()));
    EXPECT_GT(left, 128 * kMiB - 64 * 1024);
    EXPECT_LT(left, 128 * kMiB);
    const int32_t most = static_cast<int32_t>(left / 2);
    std::printf("a model's index list of %d records fills what its allowance leaves (%ld bytes)\n", most,
                static_cast<long>(left));

    EXPECT_TRUE(load(most));
    EXPECT_EQ(errors().find(context), std::string::npos) << errors();
    EXPECT_FALSE(load(most + 1));
    const std::string line = refusal(most + 1) + std::to_string(left) + " bytes this load may still allocate\n";
    EXPECT_EQ(occurrences(errors(), line), 1) << errors();
}

TEST_F(QV2ModelLoad, AnAllocationThatFailsFailsTheLoadNotTheViewer) {
    QV2ModelDesc desc = twoJointDesc();
    desc.texSection = qv2TexSectionBytes({});
    const std::vector<uint8_t> bytes = qv2ModelFileBytes(desc);
    // Each allocation of the load in turn fails, until one load needs none of them.
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        qv2_model model;
        qvtest::failNewAfter(n);
        RecordReader in;
        in.openMemory(bytes.data(), bytes.size());
        const int32_t loaded = model.loadFrom(in, "memory");
        const bool failed = qvtest::newFailed();
        qvtest::failNewAfter(-1);
        if (!failed) {
            EXPECT_EQ(loaded, expectedByteCount(desc));
            break;
        }
        EXPECT_EQ(loaded == 0, !model.m_bLoaded);
        ASSERT_LT(n, 100000);
    }
    EXPECT_TRUE(contains(errors(), "qv2_model::loadData( ) - ERROR: Loading 'memory' failed: std::bad_alloc\n")) << errors();
}

TEST_F(QV2ModelLoad, ReloadingAndReleasing) {
    const fs::path good = write("good.mdl", qv2ModelFileBytes(twoJointDesc()));
    const fs::path missing = cwd_.path() / "missing.mdl";
    qv2_model model(good.c_str());
    ASSERT_TRUE(model.m_bLoaded);
    EXPECT_EQ(model.loadData(nullptr), 0);
    EXPECT_TRUE(model.m_bLoaded) << "a null path leaves the model as it was";
    EXPECT_EQ(model.loadData(missing.c_str()), 0);
    EXPECT_FALSE(model.m_bLoaded) << "a new path releases the old model first";
    EXPECT_TRUE(contains(errors(), "qv2_model::loadData( ) - ERROR: Couldn't open file '" + missing.string() + "' - "));
    model.releaseData();
    EXPECT_FALSE(model.m_bLoaded);

    // A path of any length is kept whole.
    fs::path deep = cwd_.path();
    for (int i = 0; i < 12; ++i) deep /= std::string(60, static_cast<char>('a' + i));
    const fs::path longPath = deep / "long.mdl";
    writeBytes(longPath, qv2ModelFileBytes(twoJointDesc()));
    ASSERT_NE(model.loadData(longPath.c_str()), 0);
    EXPECT_EQ(model.m_sFileName, longPath.string());

    const qv2_model copy(model);
    EXPECT_EQ(copy.m_sFileName, model.m_sFileName);
    EXPECT_EQ(copy.m_largeSet.m_pVerts.size(), model.m_largeSet.m_pVerts.size());
    EXPECT_EQ(copy.m_pcInvMat.size(), 2u);
    const std::string copyFailed = "qv2_model::operator=() - ERROR: Couldn't compute inverse matrices";
    EXPECT_EQ(occurrences(errors(), copyFailed), 0);
    // A copy of an empty model has no inverse matrices to compute, and says so.
    const qv2_model empty;
    const qv2_model emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.m_bLoaded);
    EXPECT_TRUE(hasLine(errors(), copyFailed));
}

TEST_F(QV2ModelLoad, InverseJointMatrices) {
    const fs::path path = write("two.mdl", qv2ModelFileBytes(twoJointDesc()));
    for (uint8_t use1st : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(use1st));
        testUse1st0 = use1st;
        qv2_model model(path.c_str());
        testUse1st0 = 0;
        ASSERT_EQ(model.m_pcInvMat.size(), 2u);
        for (size_t j = 0; j < 2; ++j) {
            Matrix4 inverse = model.m_dynHeader.matSet1[j];
            inverse.invert();
            const Matrix4& got = model.m_pcInvMat[j];
            for (int e = 0; e < 16; ++e) {
                const bool rotation = e < 11 && e % 4 != 3;
                const float want = use1st && rotation ? (e % 5 == 0 ? 1.0f : 0.0f) : inverse.m[e];
                EXPECT_NEAR(got.m[e], want, 1e-5f) << "element " << e;
            }
        }
        EXPECT_EQ(model.computeInverseMatrices(), 2);
    }
    qv2_model empty;
    EXPECT_EQ(empty.computeInverseMatrices(), 0);
}

// The edition-4 model section of a one-joint, one-primitive model, as its writer lays it out.
std::vector<uint8_t> qv4ModelSection() {
    QV4ModelFile f = qv4OneBoxModel();
    f.withTextures = false;   // the model section then runs to the end of the file
    QV4FileLayout layout;
    const std::vector<uint8_t> bytes = qv4ModelFileBytes(f, &layout);
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(layout.modelSection), bytes.end());
}

TEST_F(QV2ModelLoad, BaseHeaderThenEditionFourSection) {
    const std::vector<uint8_t> mdl = qv2ModelFileBytes(twoJointDesc());
    const std::vector<uint8_t> header(mdl.begin(), mdl.begin() + 64);
    const std::vector<uint8_t> section = qv4ModelSection();

    // The section read on its own, from position 0: what the file must give from offset 64.
    RecordReader alone;
    ASSERT_TRUE(alone.openMemory(section.data(), section.size()));
    qv4_model reference;
    const int32_t expected = reference.loadDataAux(alone);
    ASSERT_GT(expected, 0);

    ByteWriter joined;
    joined.bytes(header);
    joined.bytes(section);
    const std::vector<uint8_t>& good = joined.data();
    const fs::path goodPath = write("good.mdl", good);
    EXPECT_EQ(testLoadQV2_Model(goodPath.c_str()), expected);
    EXPECT_TRUE(contains(errors(), "testLoadQV2_Model( ) - SUCCESS, I think..."));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"shorter than the base header", std::vector<uint8_t>(header.begin(), header.begin() + 40),
         "testLoadQV2_Model() - Could not read base model head"},
        {"no section behind the header", header,
         "testLoadQV2_Model( ) - ERROR: Couldn't load the QV2 Model w/ the QV4 loader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::writeFile(cwd_.path() / "Error.txt", "");
        const fs::path path = write("bad.mdl", c.bytes);
        EXPECT_EQ(testLoadQV2_Model(path.c_str()), 0);
        EXPECT_TRUE(contains(errors(), c.logged)) << errors();
    }

    const fs::path missing = cwd_.path() / "missing.mdl";
    EXPECT_EQ(testLoadQV2_Model(missing.c_str()), 0);
    EXPECT_TRUE(contains(errors(), "testLoadQV2_Model( ) - ERROR: Couldn't open file '" + missing.string() + "' - "));
}

TEST_F(QV2ModelLoad, ThousandsOfFailingDirectoriesAreGivenUpWithoutExhaustingTheStack) {
    // Each directory holds one model that fails: given up at once, twice round the list.
    constexpr int kDirs = 1500;
    std::vector<uint8_t> broken = qv2ModelFileBytes(twoJointDesc());
    broken.resize(100);
    for (int d = 0; d < kDirs; ++d) write("data/d" + std::to_string(10000 + d) + "/m.mdl", broken);
    numQV2ModelDirs = GetQV2DirectoryFilelist((cwd_.path() / "data/").c_str(), ".mdl", &qv2ModelDirs, false);
    ASSERT_EQ(numQV2ModelDirs, kDirs);
    qv2DirStep = +1;
    curQV2ModelDir = 0;
    badDirCount = 0;
    ASSERT_TRUE(qvtest::runOnSmallStack(256 << 10, [] { Load_QV2_ModelFile(qv2ModelDirs[0]); }));
    EXPECT_EQ(badDirCount, 2);
    EXPECT_EQ(curQV2ModelDir, 0);
    const std::string log = errors();
    EXPECT_EQ(occurrences(log, "- ERROR: No MDL Files Found In Directory"), 2 * kDirs);
    EXPECT_EQ(occurrences(log, "Load_QV2_ModelFile( " + (cwd_.path() / "data/d10000/").string() +
                               " ) - ERROR: No MDL Files Found In Directory"), 2);
    FreeFilelist(numQV2ModelFiles, &qv2ModelFiles);
    FreeFilelist(numQV2ModelDirs, &qv2ModelDirs);
    numQV2ModelFiles = numQV2ModelDirs = 0;
    badDirCount = 0;
}

} // namespace
