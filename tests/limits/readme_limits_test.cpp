// Each limit the README lists, at its bound and one past it: what the bound admits is read whole
// and writes no line; one more is refused with the bound's own line. The caps that only hundreds
// of megabytes reach are checked where their numbers are made, at both edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2Limits.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV3_Archive/ArcArchive.h"
#include "QV_initial_loader/QV3_Archive/ArcIndex.h"
#include "QV_initial_loader/QV3_Scene/SceneMap.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "Kestrun/Diagnostics/LimitLines.h"
#include "QV_initial_loader/QV4_Loader/QV4Limits.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "tests/qv2_loader/QV2Fixtures.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV2MapWriter.h"
#include "tools/writers/QV2TexSectionWriter.h"
#include "tools/writers/QV3ArcWriter.h"
#include "tools/writers/QVAnimWriter.h"

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

using qvtest::errorLog;

void put32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}
int32_t get32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// --- Edition 2: what one map or model load may read, three times the file and 8 MiB, at most
// 128 MiB.

TEST(ReadmeLimits, AnEdition2LoadMayReadThreeTimesItsFileAnd8MiBAtMost128MiB) {
    struct Case {
        int64_t fileBytes, allowed;
    } cases[] = {
        {0, 8 * kMiB},
        {1000, 3000 + 8 * kMiB},
        {40 * kMiB - 1, 128 * kMiB - 3},   // the last size below the cap
        {40 * kMiB, 128 * kMiB},           // three times 40 MiB and 8 MiB: the cap exactly
        {40 * kMiB + 1, 128 * kMiB},
        {int64_t{1} << 40, 128 * kMiB},
    };
    for (const Case& c : cases) EXPECT_EQ(kQV2ReadAllowance.totalFor(c.fileBytes), c.allowed) << c.fileBytes << " bytes";
}

// A map of one block whose main index names its one primitive `names` times, padded to fileBytes
// so that every map of a series has the same allowance.
std::vector<uint8_t> mapNamingOnePrimitive(int32_t names, size_t fileBytes) {
    std::vector<uint8_t> bytes = qv2MapBytes(qv2test::blockMap(1, 0, 0));
    constexpr size_t kBlock = 48;   // the first block of a map without textures
    const size_t index = kBlock + static_cast<size_t>(get32(bytes, kBlock + 8));
    const size_t primitive = index + static_cast<size_t>(get32(bytes, index + 4));
    const size_t at = (bytes.size() + 3) / 4 * 4;
    bytes.resize(at + 4 + 4 * static_cast<size_t>(names), 0);
    put32(bytes, at, names);
    for (int32_t n = 0; n < names; ++n)
        put32(bytes, at + 4 + 4 * static_cast<size_t>(n), static_cast<int32_t>(primitive) - static_cast<int32_t>(at));
    put32(bytes, kBlock + 8, static_cast<int32_t>(at - kBlock));
    if (bytes.size() < fileBytes) bytes.resize(fileBytes, 0);
    put32(bytes, 4, static_cast<int32_t>(bytes.size()));   // mapFileSize
    return bytes;
}

// The map's primitives as LoadMap reads them from a file of these bytes.
int32_t primitivesLoaded(const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(writeFileBytes("names.map", bytes));
    qvtest::writeFile("Error.txt", "");
    QV2_MapLoader map;
    map.LoadMap("names.map");
    return map.m_lNumVarPrims;
}

// The map names the same bytes again and again: the names the allowance admits are read whole, the
// next one is refused with the allowance's line, and the rest of the map is not read.
TEST(ReadmeLimits, AMapIsReadAsFarAsItsAllowanceAndNoFurther) {
    qvtest::ScopedTempCwd cwd;
    constexpr size_t kFileBytes = 600 * 1024;
    constexpr int32_t kMostNames = (kFileBytes - 4096) / 4;
    ASSERT_LT(primitivesLoaded(mapNamingOnePrimitive(kMostNames, kFileBytes)), kMostNames);
    // The largest number of names read whole.
    int32_t whole = 1, refused = kMostNames;
    ASSERT_EQ(primitivesLoaded(mapNamingOnePrimitive(whole, kFileBytes)), whole);
    while (refused - whole > 1) {
        const int32_t mid = whole + (refused - whole) / 2;
        (primitivesLoaded(mapNamingOnePrimitive(mid, kFileBytes)) == mid ? whole : refused) = mid;
    }
    const std::string boundLine = "ERROR: The primitives have read what a file of " + std::to_string(kFileBytes) +
                                  " bytes allows (" + std::to_string(3 * kFileBytes + 8 * kMiB) +
                                  " bytes): the rest of the map is not loaded";
    std::printf("a map of %zu bytes reads one primitive under %d names whole\n", kFileBytes, whole);
    EXPECT_GT(whole, 10000);
    EXPECT_EQ(primitivesLoaded(mapNamingOnePrimitive(whole, kFileBytes)), whole);
    EXPECT_EQ(errorLog().find(boundLine), std::string::npos) << errorLog();
    EXPECT_EQ(primitivesLoaded(mapNamingOnePrimitive(whole + 1, kFileBytes)), whole);
    EXPECT_EQ(qvtest::occurrences(errorLog(), boundLine), 1u) << errorLog().substr(0, 2000);
}

// An edition-2 texture of up to 16 MiB of pixels is read for its upload: a 4096 x 4096 DXT5
// image; the next size of that format is refused with its line.
TEST(ReadmeLimits, AnEdition2TextureOf16MiBOfPixelsIsReadAndALargerOneIsNot) {
    qvtest::ScopedTempCwd cwd;
    struct Case {
        uint16_t width, height;
        int64_t bytes;
        bool read;
    } cases[] = {{4096, 4096, 16 * kMiB, true}, {4096, 4100, 16 * kMiB + 16 * 1024, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        qvtest::writeFile("Error.txt", "");
        qv2_tex_data record;
        record.texFile = "pixels.map";
        record.texName = "4711";
        record.texHeader.width = c.width;
        record.texHeader.height = c.height;
        record.texHeader.compFormat = 5;
        record.texHeader.offsetNextTexHeader = static_cast<int32_t>(c.bytes);
        record.texOffset = 64;
        ASSERT_EQ(qv2DxtImageBytes(record.texHeader), c.bytes);
        const std::vector<uint8_t> file(static_cast<size_t>(64 + c.bytes), 0x5A);
        RecordReader in;
        ASSERT_TRUE(in.openMemory(file.data(), file.size()));
        std::vector<uint8_t> pixels;
        EXPECT_EQ(qv2ReadTexPixels(record, in, 16384, pixels), c.read);
        EXPECT_EQ(static_cast<int64_t>(pixels.size()), c.read ? c.bytes : 0);
        const std::string line = "qv2_tex_index::LoadTex( pixels.map - tex: 4711 ) - ERROR: A 4096 x 4100 image of format 5 takes " +
                                 std::to_string(c.bytes) + " bytes, more than the 16777216 a texture may  -  Exiting";
        EXPECT_EQ(qvtest::occurrences(errorLog(), line), c.read ? 0u : 1u) << errorLog();
    }
}

// A model reads its tables as far as the same allowance: tests/qv2_model/qv2_model_load_test.cpp,
// AModelIsReadAsFarAsItsAllowanceAndNoFurther.

// --- Edition 2: what the texture index holds of one file, eight bytes for every byte of texture
// headers read and 8 KiB.

// One batch of one header under a path whose length makes its record hold the bound exactly: it is
// indexed; a path one byte longer and the record is refused with the allowance's line.
TEST(ReadmeLimits, TheTextureIndexHoldsOfAFileEightBytesAHeaderByteAnd8KiB) {
    qvtest::ScopedTempCwd cwd;
    const uint8_t red[4] = {255, 0, 0, 255};
    const std::vector<uint8_t> section = qv2TexSectionBytes({qv2test::solidBatch(7, 1, red)});
    const auto load = [&](qv2_tex_index& index, const std::string& path) {
        RecordReader in;
        EXPECT_TRUE(in.openMemory(section.data(), section.size()));
        return index.LoadFileInfoAux(in, path.c_str(), static_cast<int64_t>(section.size()));
    };
    const int64_t bound = kQV2TexIndexBytesPerFile +
                          kQV2TexIndexBytesPerHeaderByte * static_cast<int64_t>(kQV2TexBatchHeaderBytes + kQV2TexHeaderBytes);
    ASSERT_EQ(bound, 8192 + 8 * 64);
    // What the record holds beside its path's text, a byte a character.
    int64_t besideText = 0;
    {
        qv2_tex_index index;
        ASSERT_GT(load(index, "p"), 0);
        besideText = index.heldBytes() - 1;
    }
    const size_t atBound = static_cast<size_t>(bound - besideText);
    for (const size_t length : {atBound, atBound + 1}) {
        SCOPED_TRACE(testing::Message() << "a path of " << length << " bytes");
        qvtest::writeFile("Error.txt", "");
        const std::string path(length, 'p');
        qv2_tex_index index;
        const bool whole = length == atBound;
        EXPECT_EQ(load(index, path), whole ? static_cast<int>(section.size()) : 0);
        EXPECT_EQ(index.records().size(), whole ? 1u : 0u);
        EXPECT_EQ(index.heldBytes(), whole ? bound : 0);
        // Only a path longer than any a file system gives reaches the bound, and the log cuts a
        // line at 4,095 characters.
        const std::string line = "qv2_tex_index::LoadFileInfoAux( " + path + " ) off: 80 - ERROR: 1 records of " +
                                 std::to_string(bound + 1) + " bytes pass the " + std::to_string(bound) +
                                 " bytes this load may still allocate  -  Exiting";
        EXPECT_EQ(errorLog(), whole ? "" : line.substr(0, 4095) + "\n");
    }
}

// --- Edition 4: what one file's counts may allocate, eight bytes a byte of it and 16 MiB, at most
// 256 MiB.

TEST(ReadmeLimits, AnEdition4LoadMayAllocateEightTimesItsFileAnd16MiBAtMost256MiB) {
    struct Case {
        int64_t fileBytes, allowed;
    } cases[] = {
        {0, 16 * kMiB},
        {26996, 8 * 26996 + 16 * kMiB},
        {30 * kMiB - 1, 256 * kMiB - 8},
        {30 * kMiB, 256 * kMiB},
        {30 * kMiB + 1, 256 * kMiB},
        {int64_t{1} << 40, 256 * kMiB},
    };
    for (const Case& c : cases) EXPECT_EQ(kQV4LoadAllowance.forFile(c.fileBytes).total(), c.allowed) << c.fileBytes << " bytes";
    // A count that takes exactly what is left is allowed; one record more is refused with the line
    // of its block.
    qvtest::ScopedTempCwd cwd;
    LoadAllowance allowance = kQV4LoadAllowance.forFile(1024);
    ASSERT_EQ(allowance.total() % 64, 0);
    EXPECT_TRUE(takeRecordsOrLog(allowance, allowance.total() / 64, 64, "vertices", 1));
    EXPECT_EQ(allowance.left(), 0);
    EXPECT_EQ(errorLog(), "");
    LoadAllowance again = kQV4LoadAllowance.forFile(1024);
    EXPECT_FALSE(takeRecordsOrLog(again, again.total() / 64 + 1, 64, "vertices", 1));
    EXPECT_EQ(errorLog(), "vertices - ERROR: " + std::to_string(again.total() / 64 + 1) + " records of 64 bytes pass the " +
                              std::to_string(again.total()) + " bytes this load may still allocate\n");
}

// --- Animation: 18,000 frames, in the memory of as many 256-joint frames and 16 bytes for every
// byte read.

// A character archive of one animation of these frames (their bytes) for a chain of joints, and
// the actor it belongs to.
struct ChainAnimation {
    QV3_Actor actor;
    QV_Anim_Loader holder;

    ChainAnimation(const std::vector<uint8_t>& chain, const std::vector<uint8_t>& frames) {
        ByteWriter item;
        item.i32(kModel);
        item.bytes(frames);
        QV3ArcWriter a;
        a.addItem(item.data());
        EXPECT_TRUE(a.writeSparse("chra.arc"));
        actor.fileName = "chra.arc";
        actor.baseHeader.modelID = kModel;
        actor.dataHeader.numMatSet1 = static_cast<int32_t>(chain.size());
        actor.matSet1.assign(chain.size(), Matrix4());
        actor.matSeq1 = chain;
        holder.m_pcActor = &actor;
    }
    // `frames` frames of a three-joint chain swinging.
    explicit ChainAnimation(int frames) : ChainAnimation(kSwingChain, qvAnimFramesBytes(qvSwingFrames(kSwingChain, frames, 0.4f, {1}), kSwingChain)) {}

    static constexpr int32_t kModel = 7;
    static inline const std::vector<uint8_t> kSwingChain = {0xFF, 0, 1};
};

TEST(ReadmeLimits, AnAnimationKeeps18000FramesAndReadsNoneAfterThem) {
    ASSERT_EQ(kAnimMaxFrames, 18000);
    for (const int frames : {18000, 18001}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        qvtest::ScopedTempCwd cwd;
        ChainAnimation animation(frames);
        EXPECT_EQ(animation.holder.LoadAnim(nullptr, -1, 0), 18000);
        const std::string line = "QV_Anim_Loader::LoadAnim( ) - ERROR: 18000 anim frames fill the 18000 frames an animation "
                                 "may hold - the frames from offset ";
        EXPECT_EQ(qvtest::occurrences(errorLog(), line), frames > 18000 ? 1u : 0u) << errorLog().substr(0, 2000);
    }
}

TEST(ReadmeLimits, AnAnimationsFramesMayFillAsMuchAs18000FramesOf256JointsAnd16BytesAByteRead) {
    EXPECT_EQ(kAnimFramesMemoryCap, 18000 * animFrameHeapBytes(32, 256, 0));
    EXPECT_GT(kAnimFramesMemoryCap, 400 * kMiB);
    EXPECT_LT(kAnimFramesMemoryCap, 420 * kMiB);
    EXPECT_EQ(animFramesMemoryAllowed(0), kAnimFramesMemoryCap);
    EXPECT_EQ(animFramesMemoryAllowed(1000), kAnimFramesMemoryCap + 16000);
}

// Frames of the most joints a frame may decode, 299, every joint static: 152 bytes of flag words
// a frame decode to some 28 KB, so the memory bound stops such an animation before its frame
// count does. The frames that fit are kept whole; one frame more is refused with the bound's line.
TEST(ReadmeLimits, AnAnimationKeepsTheFramesItsMemoryHoldsAndReadsNoneAfterThem) {
    ASSERT_EQ(kAnimMaxJoints, 299);
    std::vector<uint8_t> chain(299, 0);
    for (size_t j = 0; j < chain.size(); ++j) chain[j] = j == 0 ? 0xFF : static_cast<uint8_t>(j - 1);
    QVAnimFrame still;
    still.joints.resize(chain.size());
    for (QVAnimJoint& joint : still.joints) joint.code = 0;
    const std::vector<uint8_t> frame = qvAnimFramesBytes({still}, chain);
    ASSERT_EQ(frame.size(), 38u * 4u);
    const int64_t frameBytes = static_cast<int64_t>(frame.size());
    // n frames fit while n x what a frame holds stays within the cap and 16 bytes for each byte
    // read, the frame's own included.
    const int64_t held = animFrameHeapBytes(38, 299, 0);
    const int64_t fit = kAnimFramesMemoryCap / (held - kAnimFramesMemoryPerByteRead * frameBytes);
    ASSERT_LT(fit, 18000);
    std::printf("%ld frames of 299 joints (%ld bytes each in memory) fill an animation's memory\n",
                static_cast<long>(fit), static_cast<long>(held));
    for (const int64_t frames : {fit, fit + 1}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        qvtest::ScopedTempCwd cwd;
        std::vector<uint8_t> bytes;
        bytes.reserve(static_cast<size_t>(frames * frameBytes));
        for (int64_t n = 0; n < frames; ++n) bytes.insert(bytes.end(), frame.begin(), frame.end());
        ChainAnimation animation(chain, bytes);
        EXPECT_EQ(animation.holder.LoadAnim(nullptr, -1, 0), fit);
        const int64_t read = frameBytes * frames;
        const std::string line = "QV_Anim_Loader::LoadAnim( ) - ERROR: " + std::to_string(fit) + " anim frames fill the " +
                                 std::to_string(animFramesMemoryAllowed(read)) + " bytes an animation of " +
                                 std::to_string(read) + " bytes may hold - the frames from offset ";
        EXPECT_EQ(qvtest::occurrences(errorLog(), line), frames > fit ? 1u : 0u) << errorLog().substr(0, 2000);
    }
}

// --- A multi-level view: at most its levels and 4,096 slots, whatever o_num_scenes asks.

TEST(ReadmeLimits, AMultiLevelViewHasAtMostItsLevelsAnd4096Slots) {
    struct Case {
        int64_t levels;
        int32_t setting, slots;
    } cases[] = {
        {4, 4 + 4096, 4 + 4096},
        {4, 4 + 4097, 4 + 4096},
        {40, 15, 15},
        {40, 0, 1},
        {0, 4096, 4096},
        {0, 4097, 4096},
        {INT32_MAX - 4096, INT32_MAX, INT32_MAX},
    };
    const int32_t saved = o_num_scenes;
    for (const Case& c : cases) {
        o_num_scenes = c.setting;
        EXPECT_EQ(multiLevelSceneSlots(c.levels), c.slots) << c.levels << " levels, o_num_scenes " << c.setting;
    }
    o_num_scenes = saved;
}

// --- The edition-3 archive index: at most 1,048,576 records are read.

// An index of `count` records that each name an item of no bytes at offset 16.
std::vector<uint8_t> indexOf(int32_t count) {
    std::vector<uint8_t> bytes(16 + 16 * static_cast<size_t>(count), 0);
    put32(bytes, 0, 0x20030507);
    put32(bytes, 4, count);
    for (size_t n = 0; n < static_cast<size_t>(count); ++n) put32(bytes, 16 + 16 * n, 16);
    return bytes;
}

TEST(ReadmeLimits, AnArchiveIndexOf1048576RecordsIsReadAndOneOfMoreIsNot) {
    ASSERT_EQ(kMaxArcIndexRecords, 1048576);
    for (const int32_t count : {1048576, 1048577}) {
        SCOPED_TRACE(testing::Message() << count << " records");
        qvtest::ScopedTempCwd cwd;
        const std::vector<uint8_t> bytes = indexOf(count);
        RecordReader in;
        ASSERT_TRUE(in.openMemory(bytes.data(), bytes.size()));
        qv3_arc_index index;
        const bool whole = count <= 1048576;
        EXPECT_EQ(readArcIndex(in, &index), whole ? 1 : 0);
        EXPECT_EQ(index.count(), whole ? count : 0);
        EXPECT_EQ(errorLog(), whole ? "" : "ERROR: Arc Index Count is incorrect - Value is 1048577 (at most 1048576 records are read)\n");
    }
}

// --- One edition-3 action: at most 65,536 index warnings and 4,096 tries of an item already tried.

// One action's reads of an index write their warnings again each, as far as the action's bound:
// the bound's last line is written, one more only counted, and a read past the bound writes none.
TEST(ReadmeLimits, TheWarningsOfAnActionsReadsStopAtTheBoundWithOneClosingLine) {
    ASSERT_EQ(kMaxArcIndexWarnings, 65536);
    struct Case {
        int32_t empties, reads;
        size_t written;
        const char* closing;   // the count of the closing line, empty for none
    } cases[] = {
        {3, 5, 15, ""},
        {16384, 4, 65536, ""},        // the bound in four reads
        {65537, 1, 65536, "1"},       // one past it in one
        {65537, 3, 65536, "131075"},  // and reads past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.empties << " empty slots, " << c.reads << " reads");
        qvtest::ScopedTempCwd cwd;
        QV3ArcWriter arc;
        arc.addItem(std::vector<uint8_t>(16, 1));
        for (int32_t i = 0; i < c.empties; ++i) arc.addEmpty();
        const std::vector<uint8_t> bytes = arc.bytes();
        RecordReader in;
        ASSERT_TRUE(in.openMemory(bytes.data(), bytes.size()));
        {
            ArcArchive archive(in, "slots.arc");
            for (int32_t r = 0; r < c.reads; ++r) ASSERT_NE(archive.readIndex(), nullptr);
        }
        const std::string log = errorLog();
        EXPECT_EQ(qvtest::occurrences(log, "WARNING: Offset "), c.written);
        const std::string closing = std::string("ArcArchive 'slots.arc' - NOTE: ") + c.closing +
                                    " further lines of index warnings were not written";
        EXPECT_EQ(qvtest::occurrences(log, "further lines of index warnings"), *c.closing ? 1u : 0u);
        if (*c.closing) {
            EXPECT_NE(log.find(closing), std::string::npos);
        }
    }
}

// Tries of records that name what an earlier try of the action had write their lines as far as
// the bound, then are left out, written nowhere but in one closing count.
TEST(ReadmeLimits, TriesOfAnItemAlreadyTriedStopAtTheBoundWithOneClosingLine) {
    ASSERT_EQ(kMaxRepeatedItemTries, 4096);
    struct Case {
        int32_t repeats;
        const char* closing;
    } cases[] = {{4096, ""}, {4097, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeats << " repeated tries");
        qvtest::ScopedTempCwd cwd;
        // 16 bytes that are no scene; every record names them.
        QV3ArcWriter arc;
        const int32_t item = arc.addItem(std::vector<uint8_t>(16, 1));
        for (int32_t i = 0; i < c.repeats; ++i) arc.addEmpty();
        // Where the item lies once the index holds every record.
        const int32_t offset = static_cast<int32_t>(arc.itemOffset(item));
        for (int32_t n = item + 1; n < arc.count(); ++n) arc.setRecord(n, offset, 16);
        const std::vector<uint8_t> bytes = arc.bytes();
        RecordReader in;
        ASSERT_TRUE(in.openMemory(bytes.data(), bytes.size()));
        int32_t tried = 0;
        {
            ArcArchive archive(in, "same.arc");
            SceneMap map;
            map.decodeOnly = true;
            for (int32_t n = 0; n < arc.count(); ++n, ++tried) EXPECT_EQ(map.loadArcScene(archive, n), 0);
        }
        const std::string log = errorLog();
        EXPECT_EQ(tried, c.repeats + 1);
        EXPECT_EQ(qvtest::occurrences(log, "SceneMap::loadArcScene - Loading 'same.arc'"), 4097u);
        EXPECT_EQ(qvtest::occurrences(log, "Couldn't load main scene header (16 of 304 bytes read)"), 4097u);
        EXPECT_EQ(qvtest::occurrences(log, "further lines of tries"), *c.closing ? 1u : 0u);
        if (*c.closing) {
            EXPECT_NE(log.find(std::string("ArcArchive 'same.arc' - NOTE: ") + c.closing +
                               " further lines of tries of records naming an item already tried were not written"),
                      std::string::npos);
        }
    }
}

} // namespace
