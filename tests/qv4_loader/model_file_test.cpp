// Edition-4 model files from the writers, parsed without GL: the section-table walks, the bound
// of the primitive list, the reorder lengths, textures checked before upload and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "Kestrun/Tga/PixelOrder.h"
#include "QV_initial_loader/QV4_Loader/QV4Dumps.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "tests/qv4_loader/QV4Fixtures.h"
#include "tests/support/BytesRead.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

using qv4test::errorLog;
using qv4test::loadBytes;

namespace {

using qvtest::patchI32;
using qvtest::readI32;
void patchI16(std::vector<uint8_t>& b, size_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }

bool logged(const std::string& text) { return errorLog().find(text) != std::string::npos; }

constexpr int32_t kTextureSectionBytes = 16 + 4 + 4 + 32 + 112;   // one record of one image

} // namespace

struct WalkCase {
    const char* what;
    std::function<QV4ModelFile()> build;
    std::function<void(std::vector<uint8_t>&, const QV4FileLayout&)> damage;
    bool loads;
    const char* logLine;
};

class QV4SectionWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(QV4SectionWalk, FindsTheModelAndTheTextures) {
    qvtest::ScopedTempCwd cwd;
    const WalkCase& c = GetParam();
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(c.build(), &layout);
    if (c.damage) c.damage(bytes, layout);
    qv4_model model;
    const int32_t result = loadBytes(model, bytes);
    EXPECT_EQ(result != 0, c.loads) << errorLog();
    EXPECT_EQ(model.primsLoaded, c.loads);
    if (c.logLine) {
        EXPECT_TRUE(logged(c.logLine)) << errorLog();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, QV4SectionWalk,
    ::testing::Values(
        WalkCase{"TexturesThenModel",
                 [] { QV4ModelFile f = qv4OneBoxModel(); f.texturesFirst = true; return f; }, nullptr, true,
                 "\tSect 0\tOff: 12\tType: 0x00010001\t\ttex detect: [ 1 1 ]"},
        WalkCase{"ModelThenTextures", qv4OneBoxModel, nullptr, true,
                 "\tSect 0\tOff: 12\tType: 0xffff0003\t\ttex detect: [ 3 -1 ]"},
        WalkCase{"ModelOnlyFailsAsTextures",
                 [] { QV4ModelFile f = qv4OneBoxModel(); f.withTextures = false; return f; }, nullptr, false,
                 "Couldn't load textures at offset 8 - Offset Index 0"},
        WalkCase{"LastEntryTakenWithoutTheTest",
                 [] {
                     QV4ModelFile f = qv4OneBoxModel();
                     f.textures.resize(3, f.textures[0]);
                     return f;
                 },
                 [](std::vector<uint8_t>& b, const QV4FileLayout& l) { patchI16(b, l.textureSection + 2, 5); }, true,
                 "tex detect: [ 3 5 ]"},
        WalkCase{"NoSections", qv4OneBoxModel,
                 [](std::vector<uint8_t>& b, const QV4FileLayout&) { patchI32(b, 0, 0); }, false,
                 "No section had type 0xffff0003"},
        WalkCase{"NegativeCount", qv4OneBoxModel,
                 [](std::vector<uint8_t>& b, const QV4FileLayout&) { patchI32(b, 0, -1); }, false,
                 "qv4_model::loadData() - Could not read offsets"},
        WalkCase{"SectionPastTheEnd", qv4OneBoxModel,
                 [](std::vector<uint8_t>& b, const QV4FileLayout&) { patchI32(b, 8, 1 << 30); }, false,
                 "Couldn't read section type for section 1 of 2"}),
    [](const ::testing::TestParamInfo<WalkCase>& testInfo) { return std::string(testInfo.param.what); });

TEST(QV4ModelFile, ThePrimitiveBoundKeepsThePrimitivesReadSoFar) {
    qvtest::ScopedTempCwd cwd;
    qv4_model model;
    const int32_t whole = loadBytes(model, qv4ModelFileBytes(qv4test::manyPrimModel(5)));
    ASSERT_NE(whole, 0);
    const int32_t skeleton = 128 + 4;
    const int32_t perPrim = (whole - kTextureSectionBytes - skeleton) / 5;
    ASSERT_EQ(skeleton + 5 * perPrim + kTextureSectionBytes, whole);

    for (int32_t slack : {-1, 0}) {
        QV4ModelFile f = qv4test::manyPrimModel(5);
        f.offsetAltVertSects = skeleton + 3 * perPrim + slack;
        qv4_model bounded;
        ASSERT_NE(loadBytes(bounded, qv4ModelFileBytes(f)), 0);
        ASSERT_EQ(bounded.prims.size(), 5u);
        EXPECT_EQ(bounded.prims[2].numVertSet, 1);
        EXPECT_EQ(bounded.prims[3].numVertSet, 0);
        EXPECT_TRUE(bounded.prims[4].vertSets.empty());
        EXPECT_EQ(logged("expected " + std::to_string(f.offsetAltVertSects) + " bytes at prim 3 of 5"), slack < 0);
        // The draw hands over the sets of the three primitives read; the empty ones give none.
        std::vector<const qv4_vertex_prim*> drawn;
        bounded.skinDrawableSets([&](const QV4SkinnedSet& s) { drawn.push_back(&s.prim); });
        EXPECT_EQ(drawn, (std::vector<const qv4_vertex_prim*>{&bounded.prims[0], &bounded.prims[1], &bounded.prims[2]}));
    }
}

TEST(QV4ModelFile, ReorderListsRunToTheNextListAndTheLastStopsAtMinusOne) {
    qvtest::ScopedTempCwd cwd;
    QV4ModelFile f = qv4OneBoxModel();
    f.prims[0].seq1 = {0, 0, 0, 0, 0, 0};
    QV4VertexSet second = f.prims[0].sets[0];
    f.prims[0].sets[0].reorder = {0, -1, 0};
    second.reorder = {0, 0, 0, 0, 0, 0};
    second.reorderTail = {-1, 7, 7, 7};
    f.prims[0].sets.push_back(second);
    QV4FileLayout layout;
    qv4_model model;
    const int32_t withTail = loadBytes(model, qv4ModelFileBytes(f, &layout));
    ASSERT_NE(withTail, 0) << errorLog();
    const qv4_vertex_prim& prim = model.prims[0];
    ASSERT_EQ(prim.numVertSet, 2);
    EXPECT_EQ(prim.vertSets[0].seqReorder, (std::vector<int32_t>{0, -1, 0}));
    EXPECT_EQ(prim.vertSets[1].m_lNumSeqReorder, 6);
    EXPECT_TRUE(logged("CHECK: The size of the seq reorder for 2 of 2 is 10"));
    EXPECT_TRUE(logged("CHECK: The size of the actual seq reorder for 2 of 2 is 6"));
    // The whole list counts: without the tail the count is 16 bytes less.
    second.reorderTail.clear();
    f.prims[0].sets[1] = second;
    qv4_model shorter;
    EXPECT_EQ(loadBytes(shorter, qv4ModelFileBytes(f), "short.bin"), withTail - 16);
    // The -1 inside the first list is kept, and that set is refused by the draw's checks.
    EXPECT_FALSE(prim.vertSets[0].drawable);
    EXPECT_TRUE(prim.vertSets[1].drawable);
    EXPECT_TRUE(logged("vertex set 1 of 2 in prim 1 of 1 is not drawn - a reorder entry is not in the palette"));
    // Vertices come from 32 bytes past their offset.
    EXPECT_EQ(prim.vertSets[1].verts[0].position[0], -1.0f);
    EXPECT_EQ(prim.vertSets[1].verts[0].selectors[0], 34.0f);
}

TEST(QV4ModelFile, KeptReorderLength) {
    EXPECT_EQ(qv4KeptReorderLength({}), 0);
    EXPECT_EQ(qv4KeptReorderLength({3, 4}), 2);
    EXPECT_EQ(qv4KeptReorderLength({3, -1, 4}), 1);
    EXPECT_EQ(qv4KeptReorderLength({-1}), 0);
}

TEST(QV4Textures, Format21SwapsRedAndBlue) {
    uint8_t pixels[] = {10, 20, 30, 40, 50, 60, 70, 80};
    swapRedBlue(pixels, 2);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), (std::vector<uint8_t>{30, 20, 10, 40, 70, 60, 50, 80}));

    qvtest::ScopedTempCwd cwd;
    QV4ModelFile f = qv4OneBoxModel();
    QV4Image image;
    image.width = 2;
    image.height = 1;
    image.rgba = {30, 20, 10, 40, 70, 60, 50, 80};   // stored as 10 20 30 40 50 60 70 80
    f.textures[0].images = {image};
    qv4_model model;
    ASSERT_NE(loadBytes(model, qv4ModelFileBytes(f)), 0);
    EXPECT_EQ(model.texRecords[0].images[0], image.rgba);
    EXPECT_TRUE(logged("In Uncomp"));
    EXPECT_TRUE(logged(" ]>==---==<[ QV4 Model Tex Type 3 (size 112) ]>==---==<["));
}

TEST(QV4Textures, NamesRunOverRecordsAndAFailedRecordKeepsItsPlace) {
    qvtest::ScopedTempCwd cwd;
    QV4ModelFile f = qv4OneBoxModel();
    QV4TextureRecord three;
    for (int i = 0; i < 3; ++i) three.images.push_back(qv4SolidImage(QV4TexFormat::DXT1, 4, 4, 1, 2, 3));
    f.textures = {three, f.textures[0], f.textures[0]};
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(f, &layout);
    patchI32(bytes, layout.type3[3] + 48, 1 << 30);   // the second record's image cannot be read
    qv4_model model;
    ASSERT_NE(loadBytes(model, bytes), 0);
    EXPECT_EQ(model.numTexRecords, 3);
    EXPECT_EQ(model.numGLTextures, 5);
    EXPECT_EQ(model.glTextures.size(), 5u);
    EXPECT_TRUE(logged("Read failed on image data for tex 1 of 1"));
    EXPECT_TRUE(logged("qv4_model::loadTex( ) - Couldn't read texture 2 of 3"));
    EXPECT_EQ(model.texRecords[2].images.size(), 1u);
}

struct TexDamageCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&, const QV4FileLayout&)> damage;
    const char* logLine;
    int32_t glTextures;
    bool imageKept;
};

class QV4TextureDamage : public ::testing::TestWithParam<TexDamageCase> {};

TEST_P(QV4TextureDamage, TheModelStillLoads) {
    qvtest::ScopedTempCwd cwd;
    const TexDamageCase& c = GetParam();
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(qv4OneBoxModel(), &layout);
    c.damage(bytes, layout);
    qv4_model model;
    ASSERT_NE(loadBytes(model, bytes), 0) << errorLog();
    EXPECT_TRUE(logged(c.logLine)) << errorLog();
    EXPECT_EQ(model.numGLTextures, c.glTextures);
    const bool kept = !model.texRecords.empty() && !model.texRecords[0].images.empty() &&
                      !model.texRecords[0].images[0].empty();
    EXPECT_EQ(kept, c.imageKept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QV4TextureDamage,
    ::testing::Values(
        TexDamageCase{"ZeroWidth", [](auto& b, const auto& l) { patchI32(b, l.type3[0] + 32, 0); },
                      "is 0 x 2 pixels - kept without an image", 1, false},
        TexDamageCase{"SidesNear2Pow31",
                      [](auto& b, const auto& l) {
                          patchI32(b, l.type3[0] + 32, 0x7ffffff0);
                          patchI32(b, l.type3[0] + 36, 0x7ffffff0);
                      },
                      "is 2147483632 x 2147483632 pixels - kept without an image", 1, false},
        TexDamageCase{"TooFewPixels", [](auto& b, const auto& l) { patchI32(b, l.type3[0] + 36, 3); },
                      "holds 16 bytes, 2 x 3 pixels need 24 - kept without an image", 1, false},
        TexDamageCase{"TooFewBlocks",
                      [](auto& b, const auto& l) {
                          patchI32(b, l.type3[0] + 40, 0x31545844);   // "DXT1"
                          patchI32(b, l.type3[0] + 32, 16);
                      },
                      "16 x 2 pixels need 32", 1, false},
        TexDamageCase{"UnknownFormat", [](auto& b, const auto& l) { patchI32(b, l.type3[0] + 40, 0x35545844); },
                      "Unsupported Texture Format: 0x35545844 - DXT5", 1, false},
        TexDamageCase{"HugeImageCount", [](auto& b, const auto& l) { patchI32(b, l.type3[0] - 12, 1 << 28); },
                      "Couldn't read texture 1 of 1", 1, false},
        TexDamageCase{"NegativeImageSize", [](auto& b, const auto& l) { patchI32(b, l.type3[0] + 48, -4); },
                      "Read failed on image data for tex 1 of 1", 1, false},
        TexDamageCase{"FewerT2Offsets", [](auto& b, const auto& l) { patchI16(b, l.textureSection + 2, 0); },
                      "0 T2 offsets for 1 textures - reading 0", 0, false}),
    [](const ::testing::TestParamInfo<TexDamageCase>& testInfo) { return std::string(testInfo.param.what); });

struct DamageCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&, const QV4FileLayout&)> damage;
    const char* logLine;
};

class QV4ModelDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(QV4ModelDamage, FailsCleanly) {
    qvtest::ScopedTempCwd cwd;
    const DamageCase& c = GetParam();
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(qv4test::manyPrimModel(2), &layout);
    c.damage(bytes, layout);
    qv4_model model;
    EXPECT_EQ(loadBytes(model, bytes), 0);
    EXPECT_TRUE(logged(c.logLine)) << errorLog();
    EXPECT_FALSE(model.primsLoaded);
    EXPECT_TRUE(model.glTextures.empty());
}

namespace {
size_t typeHeader(const std::vector<uint8_t>& b, size_t prim) { return prim + static_cast<size_t>(readI32(b, prim + 60)); }
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, QV4ModelDamage,
    ::testing::Values(
        DamageCase{"Truncated",
                   [](auto& b, const auto& l) {
                       b.resize(l.primStarts[1] + 200);
                       patchI32(b, 8, 4);   // the texture entry, cut off, names a readable type
                   },
                   "Couldn't load prim 1 of 2"},
        DamageCase{"PrimitiveSizeZero", [](auto& b, const auto& l) { patchI32(b, l.primStarts[0], 0); },
                   "primitive of 0 bytes at offset"},
        DamageCase{"PrimitivePastTheEnd", [](auto& b, const auto& l) { patchI32(b, l.primStarts[1], 1 << 30); },
                   "Couldn't load prim 1 of 2"},
        DamageCase{"HugeSeq1", [](auto& b, const auto& l) { patchI32(b, l.primStarts[0] + 28, 1 << 29); },
                   "Could not read seq1 data - ERROR"},
        DamageCase{"NegativeSeq2", [](auto& b, const auto& l) { patchI32(b, l.primStarts[0] + 36, -3); },
                   "Could not read seq2 data - ERROR: -3 records"},
        // The file holds the million joint numbers; the palette the draw builds of them does not fit.
        DamageCase{"PaletteBeyondTheLoadsAllowance",
                   [](auto& b, const auto& l) {
                       const size_t at = b.size();
                       b.resize(at + (size_t{2} << 20), 0);
                       patchI32(b, l.primStarts[0] + 28, 1 << 20);
                       patchI32(b, l.primStarts[0] + 32, static_cast<int32_t>(at - l.primStarts[0]));
                   },
                   "Couldn't hold the palette of seq1 and seq2 data - ERROR: 1048576 records of 192 bytes pass the"},
        DamageCase{"HugeSetCount",
                   [](auto& b, const auto& l) { patchI32(b, typeHeader(b, l.primStarts[0]) + 16, 1 << 28); },
                   "Could not read vertex set headers"},
        DamageCase{"NegativeVertexCount", [](auto& b, const auto& l) { patchI32(b, l.setHeaders[0] + 68, -1); },
                   "Could not read vertex data for vert set 1"},
        DamageCase{"VerticesSharedOverAndOver",
                   [](auto& b, const auto& l) { patchI32(b, l.setHeaders[0] + 68, 24 * 40); },
                   "pass the"},
        DamageCase{"HugeIndexCount", [](auto& b, const auto& l) { patchI32(b, l.setHeaders[1] + 64, 1 << 30); },
                   "Could not read index data"},
        DamageCase{"NegativeReorderLength", [](auto& b, const auto& l) { patchI32(b, l.setHeaders[0] + 88, 1 << 20); },
                   "Could not read reorder data"},
        DamageCase{"HugePrimitiveCount",
                   [](auto& b, const auto& l) { patchI32(b, l.modelSection + 32, 1 << 28); },
                   "Couldn't allocate the primitives"},
        DamageCase{"SkeletonPastTheEnd",
                   [](auto& b, const auto& l) { patchI32(b, l.modelSection + 12, 1 << 20); },
                   "Could not load model dynamic header"}),
    [](const ::testing::TestParamInfo<DamageCase>& testInfo) { return std::string(testInfo.param.what); });

struct SparseCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&, const QV4FileLayout&)> damage;
    const char* logLine;
};

class QV4SparseFile : public ::testing::TestWithParam<SparseCase> {};

// Counts that a 140 GiB sparse file really holds, so only the load's own bound can refuse them.
TEST_P(QV4SparseFile, CannotMakeALoadAllocateGigabytes) {
    qvtest::ScopedTempCwd cwd;
    const SparseCase& c = GetParam();
    QV4ModelFile f = qv4OneBoxModel();
    f.skeleton.assemblies = {std::vector<uint8_t>(8, 1)};
    QV4FileLayout layout;
    std::vector<uint8_t> bytes = qv4ModelFileBytes(f, &layout);
    c.damage(bytes, layout);
    ASSERT_TRUE(writeFileBytes("sparse.bin", bytes));
    std::filesystem::resize_file("sparse.bin", uint64_t{140} << 30);
    const int64_t readBefore = qvtest::bytesReadSoFar();
    qv4_model model;
    model.uploadTextures = false;
    EXPECT_EQ(model.loadData("sparse.bin"), 0);
    // The refusal comes before the hole is read: what was read is the file's written part and a
    // window of the reader, not the 140 GiB its counts name.
    const int64_t read = qvtest::bytesReadSoFar() - readBefore;
    EXPECT_GE(readBefore, 0) << "no /proc/self/io";
    EXPECT_LE(read, static_cast<int64_t>(bytes.size()) + (256 << 10)) << read << " bytes read";
    EXPECT_TRUE(logged(c.logLine)) << errorLog();
    EXPECT_TRUE(logged("bytes this load may still allocate")) << errorLog();
    EXPECT_FALSE(model.primsLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QV4SparseFile,
    ::testing::Values(
        SparseCase{"JointMatrices",
                   [](auto& b, const auto& l) {
                       patchI32(b, l.modelSection + 8, 1 << 30);
                       patchI32(b, l.modelSection + 12, 0x7fffffff);
                   },
                   "Could not read first matrix set - ERROR: 2147483647 records of 64 bytes"},
        SparseCase{"AssemblyOf2Pow28",
                   [](auto& b, const auto& l) {
                       patchI32(b, l.header.assemblyRecords, 1 << 28);
                       patchI32(b, l.header.assemblyRecords + 4, 1 << 30);
                   },
                   "Could not read build data - ERROR: 268435456 records of 8 bytes"},
        SparseCase{"Vertices",
                   [](auto& b, const auto& l) {
                       patchI32(b, l.setHeaders[0] + 68, 0x7fffffff);
                       patchI32(b, l.setHeaders[0] + 84, 1 << 30);
                   },
                   "Could not read vertex data - ERROR: 2147483647 records of 64 bytes"}),
    [](const ::testing::TestParamInfo<SparseCase>& testInfo) { return std::string(testInfo.param.what); });

TEST(QV4Textures, SaveTextureWritesOnlyWhatThePixelsHold) {
    qvtest::ScopedTempCwd cwd;
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    qv4_tex_type3 t3{};
    t3.xRes = 2;
    t3.yRes = 1;
    t3.texDataSize = 8;
    EXPECT_EQ(saveTexture(t3, pixels.data(), "two.tga"), 1);
    EXPECT_TRUE(logged("\tTexData: W:2 H:1  bytes:8  pixelDepth:32  components:4"));
    EXPECT_EQ(std::filesystem::file_size("two.tga"), 18u + 8u);
    // Sides a TGA header cannot hold, or more bytes a pixel than a pixel has, write nothing.
    const int32_t bad[][3] = {{40000, 1, 8}, {1, 1, 1 << 30}, {-2, -1, 8}};
    for (const auto& b : bad) {
        t3.xRes = b[0];
        t3.yRes = b[1];
        t3.texDataSize = b[2];
        EXPECT_EQ(saveTexture(t3, pixels.data(), "bad.tga"), 0) << b[0];
        EXPECT_FALSE(std::filesystem::exists("bad.tga"));
    }
}

// A file's load may allocate eight bytes for each of its bytes and 16 MiB: a file of 8 MiB gets
// 80 MiB. Its first primitive's joint list, zeros in the hole behind the written part, asks for a
// palette of three matrices a joint: the joints that leave the rest of the load a MiB load whole,
// and as many as pass the allowance are refused with its line, what is left named.
TEST(QV4Allowance, AFileOf8MiBMayAllocate80MiB) {
    qvtest::ScopedTempCwd cwd;
    constexpr int64_t kMiB = int64_t{1} << 20;
    constexpr int64_t kFile = 8 * kMiB;
    constexpr int64_t kAllowed = 8 * kFile + 16 * kMiB;
    constexpr int64_t kPerJoint = 2 + 3 * 64;   // the list's entry and the palette's three matrices
    QV4FileLayout layout;
    const std::vector<uint8_t> good = qv4ModelFileBytes(qv4OneBoxModel(), &layout);
    ASSERT_FALSE(layout.primStarts.empty());
    const size_t prim = layout.primStarts[0];
    const auto load = [&](int32_t joints) {
        std::vector<uint8_t> bytes = good;
        patchI32(bytes, prim + 28, joints);
        patchI32(bytes, prim + 32, static_cast<int32_t>(4 * kMiB - static_cast<int64_t>(prim)));
        EXPECT_TRUE(writeFileBytes("joints.bin", bytes));
        std::filesystem::resize_file("joints.bin", kFile);
        qvtest::writeFile("Error.txt", "");
        qv4_model model;
        model.uploadTextures = false;
        model.loadData("joints.bin");
        return model.primsLoaded;
    };
    const int32_t past = static_cast<int32_t>(kAllowed / kPerJoint + 1);
    EXPECT_FALSE(load(past));
    const std::string refusal = "qv4_vertex_prim::loadData() - Couldn't hold the palette of seq1 and seq2 data - ERROR: ";
    const std::string log = errorLog();
    const size_t at = log.find(refusal);
    ASSERT_NE(at, std::string::npos) << log;
    // "<joints and bones> records of 192 bytes pass the <left> bytes ...": before the lists, the
    // allowance less what the file's own small tables took.
    long slots = 0, each = 0, left = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at + refusal.size(), "%ld records of %ld bytes pass the %ld bytes", &slots, &each, &left), 3);
    EXPECT_EQ(each, 192);
    ASSERT_GE(slots, past);
    const int64_t before = left + 2 * int64_t{slots};
    EXPECT_LE(before, kAllowed);
    EXPECT_GT(before, kAllowed - 64 * 1024);
    EXPECT_TRUE(load(static_cast<int32_t>((before - kMiB) / kPerJoint))) << errorLog();
}
