// What a hostile scene archive may make one load cost: the sum of its vertex reads, the texture
// searches, and the lines a load repeats; the counts the short-read lines print; the archive
// queries. Scenes come from the writers plus a patch and are read from memory, textures decoded
// but not uploaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_initial_loader/QV3_Actor/QV3ActorDumps.h"
#include "QV_initial_loader/QV3_Scene/QV3SceneHooks.h"
#include "QV_initial_loader/QV3_Scene/SceneLimits.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "tests/qv3_scene/SceneFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"

using qv3test::errorLog;
using qv3test::logHas;
using qv3test::MemoryArchive;
using qv3test::occurrences;

namespace {

int64_t vertexBytes(const SceneMap& map) {
    int64_t total = 0;
    for (const scenePrimitive& p : map.prims) total += static_cast<int64_t>(p.verts.size() * sizeof(qv3_scene_vertex));
    return total;
}

// The scene as item 0 of an archive, declared itemSize bytes long.
struct OneScene {
    OneScene(const std::vector<uint8_t>& scene, int64_t itemSize) : archive(archiveOf(scene, itemSize)) {
        map.decodeOnly = true;
        result = map.loadScene(archive.in, 32, itemSize);
    }
    static std::vector<uint8_t> archiveOf(const std::vector<uint8_t>& scene, int64_t itemSize) {
        QV3ArcWriter arc;
        arc.addItem(scene, itemSize);
        return arc.bytes();
    }
    MemoryArchive archive;
    SceneMap map;
    int result = 0;
};

} // namespace

TEST(SceneBounds, VertexReadsOfOneLoadAreBoundedByTheArchiveTogether) {
    qvtest::ScopedTempCwd cwd;
    // Twenty steps, each with a vertex count that reaches the item's end: each read lies inside
    // the item, their sum twenty times over.
    constexpr int64_t kItem = 2 << 20;
    QV3SceneLayout layout;
    ByteWriter bytes;
    bytes.bytes(qv3SceneBytes(qv3test::quadScene(20), &layout));
    for (int k = 0; k < 20; ++k) {
        const int64_t vertsAt = layout.primHeaderOffsets[static_cast<size_t>(k)] + 64;
        bytes.patchI32(static_cast<size_t>(layout.primHeaderOffsets[static_cast<size_t>(k)] + 16),
                       static_cast<int32_t>((kItem - vertsAt) / 36));
    }
    OneScene s(bytes.data(), kItem);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.map.numPrims, 1);
    EXPECT_LE(vertexBytes(s.map), s.archive.in.size());
    EXPECT_TRUE(logHas("SceneMap::loadScene ERROR: The vertices of this load would pass " +
                       std::to_string(s.archive.in.size()) + " bytes - no further primitive is loaded"))
        << errorLog();
}

TEST(SceneBounds, OneSceneReadsAtMostSixtyFourMiBOfVerticesWhateverItsFileHolds) {
    // A sparse 80 MiB item whose second primitive asks for as many vertices (all there, as zeros)
    // as fill the 64 MiB with the first primitive's four, one more, and 70 MiB.
    constexpr int64_t kItem = int64_t{80} << 20;
    constexpr int64_t kVertex = sizeof(qv3_scene_vertex);
    constexpr int32_t kFill = static_cast<int32_t>((int64_t{64} << 20) / kVertex - 4);
    struct Case {
        int32_t numVerts;
        bool loaded;
    } cases[] = {{kFill, true}, {kFill + 1, false}, {(70 << 20) / 36, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numVerts << " vertices");
        qvtest::ScopedTempCwd cwd;
        QV3SceneLayout layout;
        ByteWriter bytes;
        bytes.bytes(qv3SceneBytes(qv3test::quadScene(2), &layout));
        bytes.patchI32(static_cast<size_t>(layout.primHeaderOffsets[1] + 16), c.numVerts);
        QV3ArcWriter arc;
        arc.addItem(bytes.data(), kItem);
        ASSERT_TRUE(arc.writeSparse("bgbig.arc"));
        SceneMap map;
        map.decodeOnly = true;
        EXPECT_EQ(map.loadArcScene("bgbig.arc", 0), 1);
        EXPECT_EQ(map.numPrims, c.loaded ? 2 : 1);
        EXPECT_EQ(vertexBytes(map), c.loaded ? (4 + int64_t{kFill}) * kVertex : 4 * kVertex);
        EXPECT_EQ(logHas("SceneMap::loadScene ERROR: The vertices of this scene would pass 67108864 bytes - no further "
                         "primitive is loaded"),
                  !c.loaded)
            << errorLog();
    }
}

TEST(SceneBounds, ScenesOfOneViewerLoadShareTheirAllowance) {
    qvtest::ScopedTempCwd cwd;
    // Two records naming the same scene: each load alone fits the archive, both together do not.
    QV3Scene scene = qv3test::quadScene(1);
    QV3SceneLayout layout;
    ByteWriter bytes;
    bytes.bytes(qv3SceneBytes(scene, &layout));
    constexpr int64_t kItem = 1 << 20;
    bytes.patchI32(static_cast<size_t>(layout.primHeaderOffsets[0] + 16),
                   static_cast<int32_t>((kItem - layout.primHeaderOffsets[0] - 64) / 36));
    QV3ArcWriter arc;
    arc.addItem(bytes.data(), kItem);
    MemoryArchive archive(arc.bytes());
    SceneLoadAllowance allowance;
    SceneMap first, second;
    first.decodeOnly = second.decodeOnly = true;
    EXPECT_EQ(first.loadScene(archive.in, 32, kItem, &allowance), 1);
    EXPECT_EQ(second.loadScene(archive.in, 32, kItem, &allowance), 0);
    EXPECT_EQ(second.loadScene(archive.in, 32, kItem), 1);   // an allowance of its own
}

// The textures an action decodes are bounded by what the archive's pixels decode to, twice its
// bytes, however many scenes the action loads: 30 scenes of 4.5 MiB of 16-bit local textures each
// in an archive of 140 MiB decode to 270 MiB.
TEST(SceneBounds, DecodedTexturesOfAnActionAreBoundedByTheArchive) {
    qvtest::ScopedTempCwd cwd;
    constexpr int64_t kMiB = int64_t{1} << 20;
    constexpr int64_t kScenes = 30;
    constexpr int64_t kStored = 4 * kMiB + kMiB / 2;
    SceneLoadAllowance allowance;
    for (int64_t n = 0; n < kScenes; ++n) {
        allowance.startScene(140 * kMiB);
        EXPECT_TRUE(allowance.takeTextureBytes(2 * kStored)) << n;
    }
    EXPECT_FALSE(allowance.takeTextureBytes(2 * 140 * kMiB + kQV3SceneTextureAllowance.fixed - 2 * kScenes * kStored + 1));
    EXPECT_TRUE(logHas("SceneMap::loadTex:ERROR: The decoded textures of this load would pass " +
                       std::to_string(2 * 140 * kMiB + kQV3SceneTextureAllowance.fixed) + " bytes"))
        << errorLog();
    EXPECT_FALSE(allowance.takeTextureBytes(-1));
}

TEST(SceneBounds, ShortReadLinesPrintTheirOwnStepsCounts) {
    qvtest::ScopedTempCwd cwd;
    QV3Scene scene = qv3test::quadScene(2);
    scene.transforms = {qv3SceneTranslation(1, 0, 0, 0), qv3SceneTranslation(2, 0, 0, 0)};
    QV3SceneLayout layout;
    const std::vector<uint8_t> bytes = qv3SceneBytes(scene, &layout);
    {
        // The item ends 100 bytes into the second primitive's 144 bytes of vertices.
        OneScene s(bytes, layout.primHeaderOffsets[1] + 64 + 100);
        EXPECT_EQ(s.map.numPrims, 1);
        EXPECT_TRUE(logHas("TERMINAL ERROR: Unable to load verticies for scene 1 (100 of 144 bytes read)")) << errorLog();
    }
    {
        // A vertex count far beyond the item: what lies in it is read, and the count says so.
        ByteWriter patched;
        patched.bytes(bytes);
        patched.patchI32(static_cast<size_t>(layout.primHeaderOffsets[1] + 16), 0x7FFFFFFF);
        const int64_t item = 4096;
        OneScene s(patched.data(), item);
        const int64_t there = item - (layout.primHeaderOffsets[1] + 64);
        EXPECT_TRUE(logHas("TERMINAL ERROR: Unable to load verticies for scene 1 (" + std::to_string(there) + " of " +
                           std::to_string(int64_t{0x7FFFFFFF} * 36) + " bytes read)"))
            << errorLog();
    }
    {
        // Three transforms named, the item ends 24 bytes into the second: one kept, the second
        // reported with the 24 bytes read.
        ByteWriter patched;
        patched.bytes(bytes);
        patched.patchI32(28, 304 + 3 * 224);
        OneScene s(patched.data(), 304 + 224 + 24);
        EXPECT_EQ(s.map.numTransforms, 1);
        EXPECT_TRUE(logHas("SceneMap::loadScene ERROR: Couldn't load transform scene header #1 (24 of 224 bytes read)"))
            << errorLog();
    }
}

// A scene keeps at most 65,536 transforms: one of exactly that many is read whole without a word,
// one of a transform more loses its last with a line.
TEST(SceneBounds, ASceneOf65536TransformsIsReadWholeAndOneOfMoreKeepsThatMany) {
    ASSERT_EQ(kMaxSceneTransforms, 65536);
    for (const int32_t count : {65536, 65537}) {
        SCOPED_TRACE(testing::Message() << count << " transforms");
        qvtest::ScopedTempCwd cwd;
        QV3Scene scene = qv3test::quadScene(2);
        scene.transforms.reserve(static_cast<size_t>(count));
        for (int32_t n = 0; n < count; ++n) scene.transforms.push_back(qv3SceneTranslation(n + 1, 0, 0, 0));
        const std::vector<uint8_t> bytes = qv3SceneBytes(scene);
        OneScene s(bytes, static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(s.result, 1);
        EXPECT_EQ(s.map.numPrims, 2);
        EXPECT_EQ(s.map.numTransforms, 65536);
        ASSERT_EQ(s.map.transforms.size(), 65536u);
        EXPECT_EQ(s.map.transforms.back().transSectSubID, 65536);
        const std::string cut = "SceneMap::loadScene ERROR: The scene names " + std::to_string(count) +
                                " transforms - only the first 65536 are read";
        EXPECT_EQ(occurrences(errorLog(), "transforms - only the first"), count > 65536 ? 1u : 0u) << errorLog();
        if (count > 65536) {
            EXPECT_TRUE(logHas(cut)) << errorLog();
        }
    }
}

TEST(SceneBounds, LinesOfManyFailedPrimitivesAreBoundedWithACount) {
    qvtest::ScopedTempCwd cwd;
    // Steps walked last to first through their TEX headers, each primitive with one vertex: every
    // step fails and the pending TEX header leads on to the next, 1030 times; the walk gives up
    // after 1024.
    constexpr int kSteps = 1030;
    QV3Scene scene = qv3test::quadScene(kSteps);
    for (QV3ScenePrim& p : scene.prims) p.tex = QV3SceneTexSelect{};
    QV3SceneLayout layout;
    ByteWriter bytes;
    bytes.bytes(qv3SceneBytes(scene, &layout));
    bytes.patchI32(36, layout.stepOffsets[kSteps - 1]);
    for (int k = 0; k < kSteps; ++k) {
        const size_t step = static_cast<size_t>(layout.stepOffsets[static_cast<size_t>(k)]);
        const size_t prim = static_cast<size_t>(layout.primHeaderOffsets[static_cast<size_t>(k)]);
        bytes.patchI32(step, k > 0 ? layout.stepOffsets[static_cast<size_t>(k) - 1] : 0);
        bytes.patchI32(prim, 0);
        bytes.patchI32(prim + 16, 1);
    }
    OneScene s(bytes.data(), qv3test::kSceneItemSize);
    EXPECT_EQ(s.result, 0);
    const std::string log = errorLog();
    EXPECT_EQ(occurrences(log, "vertices - not loaded"), 20u) << log;
    EXPECT_NE(log.find("TERMINAL ERROR: Primitive 0 has 1 vertices - not loaded"), std::string::npos);
    EXPECT_NE(log.find("SceneMap::loadScene - NOTE: 1004 further lines of primitives not loaded were not written"), std::string::npos);
    EXPECT_NE(log.find("TERMINAL ERROR: Breaking load... Only loaded 0 Primitives"), std::string::npos);
}

// Every texture item of the archive is a candidate with its line; records naming one of them
// again (a damaged index) write theirs for the first 20.
TEST(SceneBounds, TextureSearchNotesAreWholeForEveryItemAndTheNearestStillWins) {
    qvtest::ScopedTempCwd cwd;
    QV3Scene scene = qv3test::quadScene(1);
    scene.prims[0].tex = QV3SceneTexSelect{1, 0, 1};
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(scene), qv3test::kSceneItemSize);
    const QV3TexImage texel = qv3UniformTexture32(1, 1, 1, 2, 3, 4);
    for (int i = 0; i < 30; ++i) arc.addItem(qv3TexBatchBytes({texel, texel}), 0x10000);
    for (int i = 0; i < 30; ++i) arc.addEmpty();
    for (int32_t i = 31; i < arc.count(); ++i) arc.setRecord(i, static_cast<int32_t>(arc.itemOffset(5)), 0x10000);
    MemoryArchive archive(arc.bytes());
    SceneMap map;
    map.decodeOnly = true;
    EXPECT_EQ(map.loadScene(archive.in, static_cast<int32_t>(arc.itemOffset(0)), qv3test::kSceneItemSize), 1);
    const std::string log = errorLog();
    EXPECT_EQ(occurrences(log, "fits the correct size for just textures"), 50u);
    EXPECT_NE(log.find("NOTE: Index 1 - Offset"), std::string::npos);
    EXPECT_NE(log.find("NOTE: Index 30 - Offset"), std::string::npos);
    EXPECT_NE(log.find("NOTE: Index 50 - Offset"), std::string::npos);
    EXPECT_EQ(log.find("NOTE: Index 51 - Offset"), std::string::npos);
    EXPECT_NE(log.find("SceneMap::loadTex - NOTE: 10 further lines of records naming a texture item again were not written"),
              std::string::npos)
        << log;
}

TEST(SceneBounds, ASelectorThatFailedIsNotSearchedAgainInTheLoad) {
    qvtest::ScopedTempCwd cwd;
    QV3Scene scene = qv3test::quadScene(50);
    for (QV3ScenePrim& p : scene.prims) p.tex = QV3SceneTexSelect{1, 5, 1};   // no item holds it
    OneScene s(qv3SceneBytes(scene), qv3test::kSceneItemSize);
    EXPECT_EQ(s.map.numPrims, 50);
    EXPECT_EQ(occurrences(errorLog(), "ERROR: Couldn't find a correct texture segment"), 1u);
    // The next load searches again.
    SceneMap again;
    again.decodeOnly = true;
    again.loadScene(s.archive.in, 32, qv3test::kSceneItemSize);
    EXPECT_EQ(occurrences(errorLog(), "ERROR: Couldn't find a correct texture segment"), 2u);
}

TEST(SceneBounds, TextureSearchesOfALoadAreBoundedInReads) {
    qvtest::ScopedTempCwd cwd;
    // 150 selectors of distinct names over an index of 20,000 large records: each search reads
    // the index and a batch header per record.
    constexpr int kSelectors = 150;
    constexpr int kRecords = 20000;
    QV3Scene scene = qv3test::quadScene(kSelectors);
    // Numbers below -1, so every header still classifies as a TEX header.
    for (int i = 0; i < kSelectors; ++i) scene.prims[static_cast<size_t>(i)].tex = QV3SceneTexSelect{2, -2 - i, 1};
    QV3ArcWriter arc;
    arc.addItem(qv3SceneBytes(scene), qv3test::kSceneItemSize);
    for (int i = 1; i < kRecords; ++i) arc.addEmpty();
    for (int i = 1; i < kRecords; ++i) arc.setRecord(i, static_cast<int32_t>(arc.itemOffset(0)), 0x10000);
    MemoryArchive archive(arc.bytes());
    SceneMap map;
    map.decodeOnly = true;
    EXPECT_EQ(map.loadScene(archive.in, static_cast<int32_t>(arc.itemOffset(0)), qv3test::kSceneItemSize), 1);
    const std::string log = errorLog();
    EXPECT_TRUE(logHas("SceneMap::loadTex:ERROR: The texture searches of this load would pass 2000000 reads - no "
                       "further texture is searched"));
    // 40,001 reads a search: the index, a batch header per record, the substitute's segment.
    EXPECT_EQ(occurrences(log, "Couldn't find a correct texture segment"), 49u);
    EXPECT_EQ(map.numPrims, kSelectors);
}

TEST(SceneArchiveQueries, SmallestSceneIsTheFirstLargeSceneRecordLargestIsTheCount) {
    qvtest::ScopedTempCwd cwd;
    const std::vector<uint8_t> sceneBytes = qv3SceneBytes(qv3test::quadScene(1));
    QV3ArcWriter arc;
    arc.addItem(sceneBytes, 0x100000);                 // a scene, but not above 1 MiB
    arc.addItem(std::vector<uint8_t>(400, 7), 0x200000);   // large, not a scene
    arc.addEmpty();
    arc.addItem(sceneBytes, 0x200000);                 // the first that counts
    arc.addItem(sceneBytes, 0x200000);
    ASSERT_TRUE(writeFileBytes("bgtest.arc", arc.bytes()));
    SceneMap query;
    EXPECT_EQ(query.getMinScene("bgtest.arc"), 3);
    EXPECT_EQ(query.getMaxScene("bgtest.arc"), 5);
    EXPECT_EQ(query.numPrims, 0);

    QV3ArcWriter none;
    none.addItem(sceneBytes, 0x100000);
    none.addEmpty();
    ASSERT_TRUE(writeFileBytes("bgnone.arc", none.bytes()));
    EXPECT_EQ(query.getMinScene("bgnone.arc"), -1);
    EXPECT_EQ(query.getMaxScene("bgnone.arc"), 2);   // empty records count

    EXPECT_EQ(query.getMinScene("missing.arc"), 0);
    EXPECT_EQ(query.getMaxScene("missing.arc"), 0);
    EXPECT_TRUE(logHas("SceneMap::getMinScene:TERMINAL ERROR: Unable to open 'missing.arc' for reading"));
    EXPECT_TRUE(logHas("SceneMap::getMaxScene:TERMINAL ERROR: Unable to open 'missing.arc' for reading"));
    ASSERT_TRUE(writeFileBytes("bgbad.arc", std::vector<uint8_t>(10, 0)));
    EXPECT_EQ(query.getMaxScene("bgbad.arc"), 0);
    EXPECT_TRUE(logHas("SceneMap::getMaxScene:TERMINAL ERROR: Unable to get valid index data from 'bgbad.arc'"));
}

TEST(SceneArchiveQueries, UnreadableLargeRecordsAreReportedABoundedNumberOfTimes) {
    qvtest::ScopedTempCwd cwd;
    QV3ArcWriter arc;
    for (int i = 0; i < 30; ++i) arc.addEmpty();
    for (int i = 0; i < 30; ++i) arc.setRecord(i, 0x7FFFFFF0, 0x200000);   // far past the file's end
    arc.addItem(qv3SceneBytes(qv3test::quadScene(1)), 0x200000);
    ASSERT_TRUE(writeFileBytes("bgtest.arc", arc.bytes()));
    SceneMap query;
    EXPECT_EQ(query.getMinScene("bgtest.arc"), 30);
    const std::string log = errorLog();
    EXPECT_EQ(occurrences(log, "SceneMap::getMinScene:ERROR: Couldn't read enough bytes"), 20u);
    EXPECT_EQ(occurrences(log, "M A I N   H E A D E R"), 20u);
    EXPECT_NE(log.find("index #19 (0 of 304 read)"), std::string::npos) << log;
    EXPECT_NE(log.find("SceneMap::getMinScene - NOTE: 10 further lines of unreadable scene records were not written"), std::string::npos);
}

TEST(SceneArchiveQueries, MultiLevelArchiveIsExactlyAPathEndingInBgccArc) {
    const struct {
        const char* path;
        bool multi;
    } cases[] = {
        {"data/bgcc.arc", true}, {"bgcc.arc", true},  {"/x/abgcc.arc", true}, {"data/BGCC.ARC", false},
        {"gcc.arc", false},      {"bgcc.arcx", false}, {"", false},           {"data/bgcc.ar", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isMultiLevelArchive(c.path), c.multi) << c.path;
}

TEST(SceneTextDumps, ModelVerticesAndVectorsOneLineEach) {
    qvtest::ScopedTempCwd cwd;
    ByteWriter v48;
    for (float f : {1.0f, 2.0f, 3.0f, 0.25f, 0.5f, 0.125f}) v48.f32(f);
    for (uint8_t b : {1, 2, 3, 250}) v48.u8(b);
    for (float f : {7.0f, 8.0f, 9.0f, 0.75f, -0.5f}) v48.f32(f);
    ASSERT_EQ(v48.data().size(), 48u);
    EXPECT_TRUE(dumpModelVertices("v48.txt", v48.data().data(), 48, 1));
    EXPECT_EQ(qvtest::readFile("v48.txt"),
              "0: r0w: 0.125\t( 1.000\t2.000\t3.000\t) ( 0.250\t0.500\t0.125\t) [ 1  2  3  250 ] ( 7.000\t8.000\t9.000 ) "
              "( 0.750\t-0.500 )\n");
    ByteWriter v32;
    for (int i = 0; i < 16; ++i) v32.f32(static_cast<float>(i));
    EXPECT_TRUE(dumpModelVertices("v32.txt", v32.data().data(), 32, 2));
    EXPECT_EQ(qvtest::readFile("v32.txt"),
              "   0: ( 0.000\t1.000\t2.000 )\t( 3.000\t4.000\t5.000 )\t( 6.000\t7.000 )\n"
              "  32: ( 8.000\t9.000\t10.000 )\t( 11.000\t12.000\t13.000 )\t( 14.000\t15.000 )\n");
    EXPECT_TRUE(dumpModelVertices("v36.txt", v32.data().data(), 36, 1));
    EXPECT_EQ(qvtest::readFile("v36.txt"), "");
    const Vector4 vectors[2] = {{1, 2, 3, 4}, {0.5f, -0.25f, 0, 1}};
    EXPECT_TRUE(dumpVec4Array("vec.txt", vectors, 2));
    EXPECT_EQ(qvtest::readFile("vec.txt"),
              "0: ( 1.00000\t2.00000\t3.00000\t4.00000)\n1: ( 0.50000\t-0.25000\t0.00000\t1.00000)\n");
    EXPECT_FALSE(dumpVec4Array("no/such/dir/vec.txt", vectors, 2));
    EXPECT_EQ(errorLog().find("Unable to write"), std::string::npos);
    // Cut short by a full disk: false, and the file named once.
    const std::vector<uint8_t> manyVertices(64 * 32, 0);
    const std::vector<Vector4> manyVectors(64, Vector4{1, 2, 3, 4});
    {
        qvtest::ScopedFileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(dumpModelVertices("v32.txt", manyVertices.data(), 32, 64));
        EXPECT_FALSE(dumpVec4Array("vec.txt", manyVectors.data(), 64));
    }
    EXPECT_EQ(qvtest::occurrences(errorLog(), "dumpModelVertices( ) - ERROR: Unable to write 'v32.txt' - File too large"), 1u);
    EXPECT_EQ(qvtest::occurrences(errorLog(), "dumpVec4Array( ) - ERROR: Unable to write 'vec.txt' - File too large"), 1u);
}
