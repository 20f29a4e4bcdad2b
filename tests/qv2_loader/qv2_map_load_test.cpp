// The map loader and the primitive readers without GL: both layouts, the block-offset rule,
// bad primitives skipped against failed maps, growth, reuse, and damaged files refused cleanly.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

#include "QV_initial_loader/QV2_Loader/QV2MapDraw.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "tests/qv2_loader/QV2Fixtures.h"
#include "tests/support/FailingNew.h"
#include "tests/support/TempDir.h"

using namespace qv2test;

namespace {

// In the layout without textures the first block's header is at 48.
constexpr size_t kBlock = 48;
constexpr size_t kMainAt = kBlock + 8, kSubAt = kBlock + 12, kMultiAt = kBlock + 16;

int32_t readI32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

long load(QV2_MapLoader& loader, const std::vector<uint8_t>& bytes) {
    RecordReader in;
    in.openMemory(bytes.data(), bytes.size());
    return loader.LoadMapFrom(in, "memory");
}

class Qv2MapLoad : public ::testing::Test {
protected:
    qvtest::ScopedTempCwd cwd;
};

} // namespace

TEST_F(Qv2MapLoad, BothLayoutsLoadTheSameBlocksAndMaterials) {
    for (bool textures : {false, true}) {
        QV2Map map = blockMap(2, 1, 3, 0, textures);
        const uint8_t grey[4] = {9, 9, 9, 255};
        if (textures) map.textures.push_back(solidBatch(7, 1, grey));
        QV2_MapLoader loader;
        EXPECT_EQ(load(loader, qv2MapBytes(map)), 6) << textures;
        EXPECT_EQ(loader.m_lNumVarPrims, 3);
        EXPECT_EQ(loader.m_lNumStaticPrims, 3);
        ASSERT_EQ(loader.m_pUnknownData.size(), 2u);
        EXPECT_EQ(loader.m_pUnknownData[1].id, 7);
        EXPECT_EQ(loader.m_baseHeader.mainSceneID, 1);
        EXPECT_EQ(loader.m_pVarPrims[0].m_primHeader.minExtent[0], 0.0f);
        EXPECT_EQ(loader.m_pVarPrims[2].m_lNumVerts20, 3);
        EXPECT_EQ(loader.m_pStaticPrims[2].m_plIndices, (QV2MapIndices{0, 1, 2}));
        EXPECT_FALSE(loader.m_bHasGroups);
    }
}

TEST_F(Qv2MapLoad, OffsetsAreFollowedWhileTheyAscend) {
    const std::vector<uint8_t> bytes = qv2MapBytes(blockMap(1, 2, 4));
    const int32_t main = readI32(bytes, kMainAt), sub = readI32(bytes, kSubAt), multi = readI32(bytes, kMultiAt);
    struct Case {
        int32_t main, sub, multi;
        long vars, statics;
        int warnings;
    };
    const Case cases[] = {
        {main, sub, multi, 3, 4, 0},
        {main, 0, 0, 1, 0, 1},         // a zero sub offset is passed over, a zero multi ends the block
        {0, sub, multi, 2, 4, 1},
        {main, main - 4, multi, 1, 0, 0},  // the sub offset does not ascend: the block ends
        {main, 0, multi, 1, 4, 1},
        {sub, main, multi, 2, 0, 0},   // main reads the sub index; main < sub ends it
    };
    for (const Case& c : cases) {
        ByteWriter w;
        w.bytes(bytes);
        w.patchI32(kMainAt, c.main);
        w.patchI32(kSubAt, c.sub);
        w.patchI32(kMultiAt, c.multi);
        qvtest::writeFile("Error.txt", "");
        QV2_MapLoader loader;
        load(loader, w.data());
        EXPECT_EQ(loader.m_lNumVarPrims, c.vars) << c.main << " " << c.sub << " " << c.multi;
        EXPECT_EQ(loader.m_lNumStaticPrims, c.statics) << c.main << " " << c.sub << " " << c.multi;
        EXPECT_EQ(occurrences(logText("Error.txt"), "WARNING: Main primitive offset is invalid"), c.warnings)
            << c.main << " " << c.sub << " " << c.multi;
    }
}

TEST_F(Qv2MapLoad, AnEmptyOrUnreadableIndexFailsTheMapAndABadPrimitiveIsSkipped) {
    const std::vector<uint8_t> bytes = qv2MapBytes(blockMap(3, 0, 0));
    const size_t index = kBlock + static_cast<size_t>(readI32(bytes, kMainAt));
    const size_t second = index + static_cast<size_t>(readI32(bytes, index + 8));
    struct Case {
        const char* name;
        std::function<void(ByteWriter&)> damage;
        long loaded;
        const char* message;
    };
    const Case cases[] = {
        {"index count 0", [&](ByteWriter& w) { w.patchI32(index, 0); }, 0, "Couldn't read qv2_map_offset_index"},
        {"index count past the file", [&](ByteWriter& w) { w.patchI32(index, 1 << 28); }, 0,
         "Couldn't read the primitive offsets"},
        {"primitive past the file", [&](ByteWriter& w) { w.patchI32(index + 4, 1 << 28); }, 0,
         "Couldn't read qv2_map_prim_base_header for prim 0 of 3"},
        // 44 header + 4 + 4 ranges count, then the range's head: its tri-range count.
        {"unreadable tri ranges", [&](ByteWriter& w) { w.patchI32(second + 52 + 8, 1 << 28); }, 2,
         "Var Prim Loader failed for prim 1 of 3"},
        {"unknown stride", [&](ByteWriter& w) { w.patchI32(second + 52 + 12 + 8 + 8 + 4, 28); }, 2,
         "Unexpected Vertex Size: 28 bytes"},
        {"negative vertex bytes", [&](ByteWriter& w) { w.patchI32(second + 52 + 12 + 8 + 8 + 8, -96); }, 2,
         "Couldn't read 32 byte verticies for vertex group 1"},
        {"index bytes past the file", [&](ByteWriter& w) { w.patchI32(second + 40, 0x7ffffff0); }, 2,
         "Couldn't read indicies"},
        {"huge vertex table", [&](ByteWriter& w) { w.patchI32(second + 52 + 12 + 8 + 4, 1 << 29); }, 2,
         "Couldn't read qv2_vertex_size_data"},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        w.bytes(bytes);
        c.damage(w);
        QV2_MapLoader loader;
        EXPECT_EQ(load(loader, w.data()), c.loaded) << c.name;
        EXPECT_NE(logText("Error.txt").find(c.message), std::string::npos) << c.name;
    }
}

TEST_F(Qv2MapLoad, DamagedMapRecordsFailCleanly) {
    const std::vector<uint8_t> bytes = qv2MapBytes(blockMap(1, 0, 1));
    const std::vector<uint8_t> textured = qv2MapBytes(blockMap(1, 0, 1, 0, true));
    struct Case {
        const char* name;
        bool textured;
        std::function<void(ByteWriter&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"endless blocks of size 0", false, [](ByteWriter& w) { w.patchI32(36, 1 << 30); w.patchI32(kBlock + 4, 0); },
         "has a size of 0 bytes"},
        {"blocks running past the file", false, [](ByteWriter& w) { w.patchI32(36, 1 << 30); }, "  -  Exiting"},
        {"materials past the file", false, [](ByteWriter& w) { w.patchI32(44, 1 << 30); },
         "Couldn't read qv2_map_unknown_data 1 of 1073741824"},
        {"negative materials", false, [](ByteWriter& w) { w.patchI32(44, -5); }, "Couldn't read qv2_map_unknown_data 1 of -5"},
        {"texture section past the file", true, [](ByteWriter& w) { w.patchI32(20, 1 << 30); },
         "Couldn't read qv2_map_base_header"},
        {"cut in the file header", false, [](ByteWriter& w) { w.data().resize(20); }, "Couldn't read qv2_map_file_header (20 of 32"},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        w.bytes(c.textured ? textured : bytes);
        c.damage(w);
        QV2_MapLoader loader;
        EXPECT_EQ(load(loader, w.data()), 0) << c.name;
        EXPECT_NE(logText("Error.txt").find(c.message), std::string::npos) << c.name;
    }
}

TEST_F(Qv2MapLoad, EveryCutOfAFileLoadsOrFailsWithoutReadingPastIt) {
    QV2Map map = blockMap(2, 1, 2, 0x302, true);
    const uint8_t grey[4] = {9, 9, 9, 255};
    map.textures.push_back(solidBatch(7, 3, grey));
    const std::vector<uint8_t> bytes = qv2MapBytes(map);
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        // Copied to a buffer of exactly the cut's size, so the sanitizer sees any read past it.
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        QV2_MapLoader loader;
        EXPECT_LE(load(loader, part), 5) << cut;
    }
}

TEST_F(Qv2MapLoad, ManyPrimitivesGrowTheArraysAndCarryTheirGroup) {
    QV2_MapLoader loader;
    ASSERT_EQ(load(loader, qv2MapBytes(blockMap(0, 13, 25, 0x203))), 38);
    EXPECT_EQ(loader.m_pStaticPrims.size(), 25u);
    EXPECT_EQ(loader.m_pVarPrims.size(), 13u);
    EXPECT_TRUE(loader.m_bHasGroups);
    for (const QV2_MapPrimitiveStatic& p : loader.m_pStaticPrims) {
        EXPECT_EQ(p.m_lGroup, 0x203);
        EXPECT_TRUE(p.m_bFirstRender);
    }
    EXPECT_EQ(loader.m_pStaticPrims[24].m_primHeader.minExtent[0], 224.0f);
}

TEST_F(Qv2MapLoad, AReusedLoaderStartsAfreshButKeepsItsGroupFlag) {
    QV2_MapLoader loader;
    ASSERT_EQ(load(loader, qv2MapBytes(blockMap(2, 0, 3, 0x101))), 5);
    std::vector<uint8_t> broken = qv2MapBytes(blockMap(1, 0, 0));
    broken.resize(40);
    EXPECT_EQ(load(loader, broken), 0);
    EXPECT_TRUE(loader.m_pStaticPrims.empty());
    EXPECT_EQ(loader.m_lNumVarPrims, 0);
    EXPECT_EQ(load(loader, qv2MapBytes(blockMap(1, 0, 0))), 1);
    EXPECT_EQ(loader.m_lNumVarPrims, 1);
    EXPECT_EQ(loader.m_lNumStaticPrims, 0);
    EXPECT_TRUE(loader.m_bHasGroups);
    EXPECT_EQ(load(loader, qv2MapBytes(blockMap(0, 0, 0))), 0);   // no primitive: a failed load
}

TEST_F(Qv2MapLoad, PrimitiveContentsAsTheFormatSays) {
    QV2Map map = blockMap(0, 0, 1);
    QV2StaticPrim& p = map.blocks[0].multiPrims[0];
    p.groups.push_back(p.groups[0]);          // a second group of stride 20 replaces the first
    p.groups[1].verts.pop_back();
    p.ranges.push_back({1, 5, 3, 1});         // a vertex set outside the table
    p.ranges.push_back({1, 0, 3, 1});         // indices past the index array
    QV2_MapLoader loader;
    ASSERT_EQ(load(loader, qv2MapBytes(map)), 1);
    const QV2_MapPrimitiveStatic& s = loader.m_pStaticPrims[0];
    EXPECT_EQ(s.m_lNumVerts20, 2);
    EXPECT_EQ(s.m_drawable, (std::vector<uint8_t>{0, 0, 0}));   // index 2 is past the 2 vertices left
    EXPECT_EQ(occurrences(logText("Error.txt"), "reaches outside the primitive's vertices or indices"), 3);

    // Thirty such ranges: twenty lines say where, one how many more, in both logs as every error
    // of the edition-2 loaders.
    QV2Map many = blockMap(0, 0, 1);
    many.blocks[0].multiPrims[0].ranges.assign(30, {1, 5, 3, 1});
    for (const char* name : {"Error.txt", "Test.txt"}) qvtest::writeFile(name, "");
    QV2_MapLoader crowded;
    ASSERT_EQ(load(crowded, qv2MapBytes(many)), 1);
    for (const char* name : {"Error.txt", "Test.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(occurrences(logText(name), "of 30 reaches outside the primitive's vertices or indices - not drawn\n"), 20);
        EXPECT_EQ(occurrences(logText(name),
                          "QV2_MapPrimitiveStatic::LoadPrimitive( ) - NOTE: 10 further lines of ranges that reach outside the primitive's vertices or indices were not written\n"),
                  1);
    }

    // A group of 100 bytes at stride 32 holds 3 vertices; the rest belongs to no vertex, and the
    // indices are read on from where the vertices ended.
    ByteWriter w;
    w.bytes(qv2MapBytes(blockMap(1, 0, 0)));
    const size_t index = kBlock + static_cast<size_t>(readI32(w.data(), kMainAt));
    const size_t prim = index + static_cast<size_t>(readI32(w.data(), index + 4));
    w.patchI32(prim + 88, 100);
    QV2_MapLoader plain;
    ASSERT_EQ(load(plain, w.data()), 1);
    EXPECT_EQ(plain.m_pVarPrims[0].m_lNumVerts32, 3);
    EXPECT_EQ(plain.m_pVarPrims[0].m_drawable, (std::vector<uint8_t>{1}));
}

namespace {

// A primitive of many vertices, so that every copy of it is large beside the file.
QV2VarPrim bigVar(int vertices) {
    QV2VarPrim p = triangleVar(0);
    for (int i = 3; i < vertices; ++i) p.groups[0].verts.push_back({float(i), 0, 0, 0, 0});
    return p;
}

int64_t primitiveBytes(const QV2_MapPrimitiveVar& p) {
    return static_cast<int64_t>(p.m_pVerts32.size() + 4 * p.m_plIndices.size());
}

} // namespace

TEST_F(Qv2MapLoad, IndexEntriesNamingOnePrimitiveStopAtTheReadLimit) {
    // 1,000 entries that all name one primitive of 64 KB: a copy each would be 64 MB from a file
    // of 100 KB.
    QV2Map map = blockMap(0, 0, 0);
    map.blocks[0].mainPrims.push_back(bigVar(2000));
    for (int i = 0; i < 999; ++i) map.blocks[0].mainPrims.push_back(triangleVar(float(i)));
    ByteWriter w;
    w.bytes(qv2MapBytes(map));
    const size_t index = kBlock + static_cast<size_t>(readI32(w.data(), kMainAt));
    const int32_t first = readI32(w.data(), index + 4);
    for (size_t n = 1; n < 1000; ++n) w.patchI32(index + 4 + 4 * n, first);
    const int64_t fileBytes = static_cast<int64_t>(w.data().size());

    QV2_MapLoader loader;
    const long loaded = load(loader, w.data());
    EXPECT_GT(loaded, 1);
    EXPECT_LT(loaded, 1000);
    int64_t held = 0;
    for (const QV2_MapPrimitiveVar& p : loader.m_pVarPrims) held += primitiveBytes(p);
    EXPECT_LE(held, 3 * fileBytes + (int64_t{8} << 20));
    EXPECT_EQ(occurrences(logText("Error.txt"), "The primitives have read what a file of " + std::to_string(fileBytes) +
                                                " bytes allows (" + std::to_string(3 * fileBytes + (8 << 20)) +
                                                " bytes): the rest of the map is not loaded"),
              1);

    // Blocks whose indexes all name one index of that primitive count against the same limit.
    constexpr int kBlocks = 1000;
    ByteWriter b;
    writeQV2MapFileHeader(b, 0, 0, 1);
    writeQV2MapOffsetUnknown(b, kBlocks, 0, 0);
    const size_t indexAt = kBlock + 20 * kBlocks;
    for (int k = 0; k < kBlocks; ++k)
        writeQV2MapOffsetPrims(b, 0, 20, static_cast<int32_t>(indexAt - (kBlock + 20 * k)), 0, 0);
    b.i32(1);
    b.i32(8);
    writeQV2VarPrim(b, bigVar(2000));
    b.patchI32(4, static_cast<int32_t>(b.size()));
    QV2_MapLoader chained;
    const long chainLoaded = load(chained, b.data());
    EXPECT_GT(chainLoaded, 1);
    EXPECT_LT(chainLoaded, kBlocks);
    EXPECT_EQ(occurrences(logText("Error.txt"), "the rest of the map is not loaded"), 2);
}

TEST_F(Qv2MapLoad, ASparseMapOfTerabytesFailsWithoutAllocatingGigabytes) {
    const std::vector<uint8_t> bytes = qv2MapBytes(blockMap(1, 0, 0));
    const size_t index = kBlock + static_cast<size_t>(readI32(bytes, kMainAt));
    const size_t prim = index + static_cast<size_t>(readI32(bytes, index + 4));
    struct Case {
        const char* name;
        std::function<void(ByteWriter&)> damage;
        std::string message;
    };
    const Case cases[] = {
        {"2^31 - 1 materials in the holes", [](ByteWriter& w) { w.patchI32(40, 1 << 20); w.patchI32(44, 0x7fffffff); },
         "Couldn't read qv2_map_unknown_data 1 of 2147483647 (0 of 16 bytes read)  -  Exiting\n\t\tREASON: the map has read as much as its size allows"},
        {"a gigabyte of indices in the holes", [&](ByteWriter& w) { w.patchI32(prim + 40, 0x7ffffff0); },
         "QV2_MapPrimitiveVar::LoadPrimitive( off: " + std::to_string(prim) +
             " ) - ERROR: Couldn't read indicies (0 of 2147483632 bytes read, 2147483632 predicted)  -  Exiting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        w.bytes(bytes);
        c.damage(w);
        ASSERT_TRUE(writeSparseFile("sparse.map", int64_t{2} << 40, {{0, w.data()}}));
        qvtest::writeFile("Error.txt", "");
        QV2_MapLoader loader;
        EXPECT_EQ(loader.LoadMap("sparse.map"), 0);
        EXPECT_NE(logText("Error.txt").find(c.message), std::string::npos) << logText("Error.txt");
    }
    std::filesystem::remove("sparse.map");
}

TEST_F(Qv2MapLoad, ShortReadLinesShowTheirOwnStepsCounts) {
    const std::vector<uint8_t> bytes = qv2MapBytes(blockMap(1, 0, 0));
    const std::vector<uint8_t> textured = qv2MapBytes(blockMap(1, 0, 0, 0, true));
    const size_t index = kBlock + static_cast<size_t>(readI32(bytes, kMainAt));
    const size_t prim = index + static_cast<size_t>(readI32(bytes, index + 4));
    const std::string at = "( off: " + std::to_string(prim) + " )";
    const std::string var = "QV2_MapPrimitiveVar::LoadPrimitive" + at;
    const std::string tris = "qv2_map_prim_variable_range::LoadTexRange( off: " + std::to_string(prim + 52) + " )";
    const std::string sizes = "qv2_map_vertex_sizes::LoadVertexSizes( off: " + std::to_string(prim + 72) + " )";
    const std::string refused = "  -  Exiting\n\t\tREASON: the count does not fit the data\n";
    struct Case {
        const char* name;
        bool textured;
        std::function<void(ByteWriter&)> damage;
        std::string line;   // the whole line, to its end
    };
    const Case cases[] = {
        {"the base header behind a texture section past the end", true, [](ByteWriter& w) { w.patchI32(20, 1 << 30); },
         "QV2_MapLoader::LoadMap( memory : off: 1073741856 ) - ERROR: Couldn't read qv2_map_base_header (0 of 16 bytes read)  -  Exiting\n\t\tREASON: Invalid argument\n"},
        {"a block past the end", false, [](ByteWriter& w) { w.patchI32(36, 2); w.patchI32(kBlock + 4, 1 << 30); },
         "QV2_MapLoader::LoadMap( memory : off: 1073741872 ) - ERROR: Couldn't read qv2_map_offset_prims (0 of 20 bytes read)  -  Exiting\n\t\tREASON: Invalid argument\n"},
        {"more index offsets than a 32-bit count of bytes", false, [&](ByteWriter& w) { w.patchI32(index, 1 << 30); },
         "QV2_MapLoader::LoadPrimOffsetIndex( ) - ERROR: Couldn't read the primitive offsets (0 of 4294967296 bytes read)\n"},
        {"a negative index count", false, [&](ByteWriter& w) { w.patchI32(index, -3); },
         "QV2_MapLoader::LoadPrimOffsetIndex( ) - ERROR: Couldn't read the primitive offsets (0 of 0 bytes read)\n"},
        {"2^28 tri ranges", false, [&](ByteWriter& w) { w.patchI32(prim + 60, 1 << 28); },
         tris + " - ERROR: Couldn't read qv2_map_tri_ranges - 268435456 total (0 of 2147483648 bytes read)" + refused},
        {"a negative tri range count", false, [&](ByteWriter& w) { w.patchI32(prim + 60, -5); },
         tris + " - ERROR: Couldn't read qv2_map_tri_ranges - -5 total (0 of 0 bytes read)" + refused},
        {"2^29 vertex groups", false, [&](ByteWriter& w) { w.patchI32(prim + 76, 1 << 29); },
         sizes + " - ERROR: Couldn't read qv2_vertex_size_data (0 of 6442450944 bytes read)" + refused},
        {"negative vertex bytes", false, [&](ByteWriter& w) { w.patchI32(prim + 88, -96); },
         var + " - ERROR: Couldn't read 32 byte verticies for vertex group 1 (0 of 0 bytes read, -96 predicted)  -  Exiting\n"},
        {"index bytes past the file", false, [&](ByteWriter& w) { w.patchI32(prim + 40, 0x7ffffff0); },
         var + " - ERROR: Couldn't read indicies (0 of 2147483632 bytes read, 2147483632 predicted)  -  Exiting\n"},
        // The material table comes last: without it the indices end the file.
        {"indices cut by the file's end", false,
         [&](ByteWriter& w) {
             w.patchI32(44, 0);
             w.data().erase(w.data().end() - 32 - 3, w.data().end());
         },
         var + " - ERROR: Couldn't read indicies (0 of 6 bytes read, 6 predicted)  -  Exiting\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::writeFile("Error.txt", "");
        ByteWriter w;
        w.bytes(c.textured ? textured : bytes);
        c.damage(w);
        QV2_MapLoader loader;
        EXPECT_EQ(load(loader, w.data()), 0);
        const std::string log = logText("Error.txt");
        EXPECT_EQ(occurrences("\n" + log, "\n" + c.line), 1) << log;
    }
}

// The load of a map file reads what its walk reaches and seeks past the texture section unread:
// counted in the pages of memory it touches, fewer than half the 8,192 of a 32 MiB texture section
// (a read of the section touches them all; the sanitizer's bookkeeping of the file's buffer takes
// 1,024).
// The same file's walk from a reader that holds its bytes gives the same map.
TEST_F(Qv2MapLoad, AMapFileLoadsWithoutReadingItsTextureSection) {
    QV2Map map = blockMap(2, 2, 3, 0, true);
    QV2TexBatch big;
    big.texSetID = 900;
    big.pixels.assign(size_t{32} << 20, 0x55);
    map.textures.push_back(big);
    const std::vector<uint8_t> bytes = qv2MapBytes(map);
    writeBytes("maps/big.map", bytes);
    QV2_MapLoader fromFile, fromMemory;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const long loaded = fromFile.LoadMap("maps/big.map");
    getrusage(RUSAGE_SELF, &after);
    const long pages = after.ru_minflt - before.ru_minflt;
    std::printf("a map of %zu bytes, 32 MiB of them textures: its load touched %ld pages\n", bytes.size(), pages);
    EXPECT_LT(pages, 4096);
    ASSERT_GT(loaded, 0);
    ASSERT_EQ(load(fromMemory, bytes), loaded);
    ASSERT_EQ(fromFile.m_pStaticPrims.size(), fromMemory.m_pStaticPrims.size());
    for (size_t i = 0; i < fromFile.m_pStaticPrims.size(); ++i) {
        EXPECT_EQ(fromFile.m_pStaticPrims[i].m_pVerts20, fromMemory.m_pStaticPrims[i].m_pVerts20) << i;
        EXPECT_EQ(fromFile.m_pStaticPrims[i].m_plIndices, fromMemory.m_pStaticPrims[i].m_plIndices) << i;
    }
}

// A map file held in pieces gives its primitives the vertex bytes where the file's read put them,
// not a second copy; copies of the primitives keep them after the reader and its loader are gone.
// Variable and static primitives alike, with several strides.
TEST_F(Qv2MapLoad, VertexBytesAreTheFilesReadNotASecondCopy) {
    const std::vector<uint8_t> bytes = qv2MapBytes(blockMap(2, 2, 3, 0, true));
    writeBytes("maps/shared.map", bytes);
    QV2_MapLoader fromMemory;
    ASSERT_GT(load(fromMemory, bytes), 0);
    std::vector<QV2_MapPrimitiveStatic> statics;
    std::vector<QV2_MapPrimitiveVar> vars;
    {
        RecordReader in;
        ASSERT_TRUE(in.open("maps/shared.map"));
        ASSERT_TRUE(in.holdInPieces(kQV2ReadPieceBytes));
        ASSERT_TRUE(in.seek(0));
        const auto base = reinterpret_cast<uintptr_t>(in.view(1));
        QV2_MapLoader fromFile;
        ASSERT_EQ(fromFile.LoadMapFrom(in, "maps/shared.map"), load(fromMemory, bytes));
        int shared = 0;
        const auto inFileBuffer = [&](const QV2MapBytes& verts) {
            if (verts.empty()) return;
            const uintptr_t at = reinterpret_cast<uintptr_t>(verts.data());
            EXPECT_TRUE(at >= base && at + verts.size() <= base + bytes.size());
            ++shared;
        };
        const auto allStrides = [&](const auto& prims) {
            for (const auto& p : prims)
                for (const QV2MapBytes* v : {&p.m_pVerts20, &p.m_pVerts24, &p.m_pVerts32, &p.m_pVerts36}) inFileBuffer(*v);
        };
        allStrides(fromFile.m_pStaticPrims);
        allStrides(fromFile.m_pVarPrims);
        EXPECT_GE(shared, 5);
        statics = fromFile.m_pStaticPrims;
        vars = fromFile.m_pVarPrims;
    }
    ASSERT_EQ(statics.size(), fromMemory.m_pStaticPrims.size());
    ASSERT_EQ(vars.size(), fromMemory.m_pVarPrims.size());
    for (size_t i = 0; i < statics.size(); ++i) {
        EXPECT_EQ(statics[i].m_pVerts20, fromMemory.m_pStaticPrims[i].m_pVerts20) << i;
        EXPECT_EQ(statics[i].m_pVerts32, fromMemory.m_pStaticPrims[i].m_pVerts32) << i;
    }
    for (size_t i = 0; i < vars.size(); ++i) {
        EXPECT_EQ(vars[i].m_pVerts32, fromMemory.m_pVarPrims[i].m_pVerts32) << i;
        EXPECT_EQ(vars[i].m_pVerts20, fromMemory.m_pVarPrims[i].m_pVerts20) << i;
    }
}

TEST_F(Qv2MapLoad, AMapWhoseFileCannotBeOpenedKeepsThePreviousOne) {
    writeBytes("level/one.map", qv2MapBytes(blockMap(2, 0, 1)));
    QV2_MapLoader loader;
    ASSERT_EQ(loader.LoadMap("level/one.map"), 3);
    EXPECT_EQ(loader.LoadMap("level/missing.map"), 0);
    EXPECT_EQ(loader.m_sFileName, "level/one.map");
    EXPECT_EQ(loader.m_lNumVarPrims, 2);
    EXPECT_EQ(loader.m_pStaticPrims.size(), 1u);
    EXPECT_NE(logText("Error.txt").find("QV2_MapLoader::LoadMap - ERROR: Couldn't open map file 'level/missing.map'  -  Exiting\n"),
              std::string::npos);
}

TEST_F(Qv2MapLoad, AnAllocationThatFailsFailsTheLoadNotTheViewer) {
    QV2Map map = blockMap(2, 1, 2, 0x302, true);
    const uint8_t grey[4] = {9, 9, 9, 255};
    map.textures.push_back(solidBatch(7, 3, grey));
    const std::vector<uint8_t> bytes = qv2MapBytes(map);
    // Each allocation of the load in turn fails, until one load needs none of them.
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        QV2_MapLoader loader;
        qv2_tex_index index;
        qvtest::failNewAfter(n);
        RecordReader in;
        in.openMemory(bytes.data(), bytes.size());
        index.LoadFileInfoFrom(in, "memory");
        in.openMemory(bytes.data(), bytes.size());
        const long loaded = loader.LoadMapFrom(in, "memory");
        const bool failed = qvtest::newFailed();
        qvtest::failNewAfter(-1);
        if (!failed) {
            EXPECT_EQ(loaded, 5);
            break;
        }
        EXPECT_TRUE(loaded == 0 || loaded == 5) << loaded;
        ASSERT_LT(n, 100000);
    }
    EXPECT_NE(logText("Error.txt").find("QV2_MapLoader::LoadMap( memory ) - ERROR: std::bad_alloc  -  Exiting\n"), std::string::npos);
}

// Indices are widened a window's half (32,768) at a time: a primitive of 45,000 goes on into a
// second piece, from memory and from a file held in pieces alike, each kind of primitive. Every
// widened index is the file's, and the draw's largest-index scan sees the second piece too.
TEST_F(Qv2MapLoad, APrimitiveOfMoreIndicesThanOneWideningPieceKeepsEveryIndex) {
    constexpr int kIndices = 45000, kVerts = 45000;
    QV2VertexGroup group;
    group.stride = 20;
    for (int v = 0; v < kVerts; ++v) group.verts.push_back({float(v), 0, 0, 0, 0});
    std::vector<uint16_t> indices;
    for (int i = 0; i < kIndices; ++i) indices.push_back(static_cast<uint16_t>((int64_t{i} * 7919 + 11) % kVerts));
    indices[kIndices - 1] = kVerts - 1;   // the largest, in the second piece
    QV2VarPrim var;
    var.groups = {group};
    var.indices = indices;
    var.ranges.push_back({1, 0, {{static_cast<uint16_t>(kIndices), 0, 3}}});
    QV2StaticPrim fixed;
    fixed.groups = {group};
    fixed.indices = indices;
    fixed.ranges.push_back({1, 0, 3, kIndices / 3});
    QV2Map map = blockMap(0, 0, 0);
    map.blocks[0].mainPrims = {var};
    map.blocks[0].multiPrims = {fixed};
    const std::vector<uint8_t> bytes = qv2MapBytes(map);
    writeBytes("maps/large.map", bytes);

    const QV2MapIndices expected(indices.begin(), indices.end());
    QV2_MapLoader fromMemory, fromFile;
    ASSERT_EQ(load(fromMemory, bytes), 2);
    ASSERT_EQ(fromFile.LoadMap("maps/large.map"), 2);
    for (const QV2_MapLoader* loader : {&fromMemory, &fromFile}) {
        SCOPED_TRACE(loader == &fromFile ? "from a file" : "from memory");
        EXPECT_EQ(loader->m_pVarPrims[0].m_plIndices, expected);
        EXPECT_EQ(loader->m_pStaticPrims[0].m_plIndices, expected);
        EXPECT_EQ(loader->m_pVarPrims[0].m_drawable, std::vector<uint8_t>{1});
        EXPECT_EQ(loader->m_pStaticPrims[0].m_drawable, std::vector<uint8_t>{1});
    }
    // One index past the vertices, in the second piece: that draw is refused.
    QV2_MapLoader past;
    ASSERT_EQ(load(past, [&] {
                  QV2Map m = map;
                  m.blocks[0].mainPrims[0].indices[kIndices - 1] = kVerts;
                  m.blocks[0].multiPrims[0].indices[kIndices - 1] = kVerts;
                  return qv2MapBytes(m);
              }()),
              2);
    EXPECT_EQ(past.m_pVarPrims[0].m_drawable, std::vector<uint8_t>{0});
    EXPECT_EQ(past.m_pStaticPrims[0].m_drawable, std::vector<uint8_t>{0});
}

// The fuzz target's draw check reads every byte of the vertex arrays a draw is given, as GL may:
// arrays shorter than their count says, or whose bytes are gone, are the sanitizer's to report.
TEST_F(Qv2MapLoad, TheCheckedDrawReadsEveryVertexByteItIsGiven) {
#if defined(__SANITIZE_ADDRESS__)
    const auto draw = [](const uint8_t* verts) {
        qv2draw::CheckedDraws draws;
        draws.arrays(verts, 20, 3);
        return draws.vertices;
    };
    const std::vector<uint8_t> whole(3 * 20, 1);
    EXPECT_EQ(draw(whole.data()), 3);
    EXPECT_DEATH(draw(std::vector<uint8_t>(3 * 20 - 1, 1).data()), "heap-buffer-overflow");
    const auto gone = [] {
        const std::vector<uint8_t> verts(3 * 20, 1);
        return verts.data();
    };
    EXPECT_DEATH(draw(gone()), "heap-use-after-free");
#else
    GTEST_SKIP() << "the sanitizer reports what the check reads";
#endif
}
