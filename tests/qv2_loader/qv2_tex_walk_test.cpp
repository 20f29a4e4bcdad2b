// The texture section walk and the index it fills, without GL: headers only, sorted by set
// number, the first file in name order keeping a set, and damaged sections refused cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "QV_initial_loader/QV2_Loader/KeyOrderedRecords.h"
#include "QV_initial_loader/QV2_Loader/QV2Limits.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "tests/qv2_loader/QV2Fixtures.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV2MapWriter.h"

using namespace qv2test;

namespace {

const uint8_t kRed[4] = {255, 0, 0, 255};
const uint8_t kBlue[4] = {0, 0, 255, 128};

int walk(qv2_tex_index& index, const std::vector<uint8_t>& section, int64_t size, const char* path = "memory") {
    RecordReader in;
    in.openMemory(section.data(), section.size());
    return index.LoadFileInfoAux(in, path, size);
}

// A record that counts every copy and move made of it.
struct CountedRecord {
    static inline long long moves = 0;
    long key = 0;
    explicit CountedRecord(long k) : key(k) {}
    CountedRecord(const CountedRecord& o) : key(o.key) { ++moves; }
    CountedRecord(CountedRecord&& o) noexcept : key(o.key) { ++moves; }
    CountedRecord& operator=(const CountedRecord& o) { key = o.key; ++moves; return *this; }
    CountedRecord& operator=(CountedRecord&& o) noexcept { key = o.key; ++moves; return *this; }
};
long countedKey(const CountedRecord& r) { return r.key; }

class Qv2TexWalk : public ::testing::Test {
protected:
    qvtest::ScopedTempCwd cwd;
    qv2_tex_index index;
};

} // namespace

TEST_F(Qv2TexWalk, IndexesEveryBatchInKeyOrderWithItsPixelOffset) {
    QV2TexBatch a = solidBatch(4711, 1, kRed);
    a.extraTexIDs = {7, 8};
    QV2TexBatch b = solidBatch(12, 5, kBlue, 16);
    const std::vector<uint8_t> section = qv2TexSectionBytes({a, b});
    ASSERT_EQ(walk(index, section, static_cast<int64_t>(section.size())), static_cast<int>(section.size()));

    const auto& records = index.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].texName, "12");
    EXPECT_EQ(records[1].texName, "4711");
    const qv2_tex_data& big = records[1];
    EXPECT_EQ(big.numIDs, 2);
    EXPECT_EQ(big.plTexIDs, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(big.psQ_1_td, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(big.texHeader.width, 8);
    EXPECT_EQ(big.texOffset, static_cast<int32_t>(kQV2TexBaseHeaderBytes + kQV2TexBatchHeaderBytes + 3 * kQV2TexHeaderBytes));
    EXPECT_EQ(big.texHeader.offsetNextTexHeader, 32);  // 2 x 2 DXT1 blocks
    EXPECT_FALSE(big.inMem);
    EXPECT_EQ(big.texID, 0u);
    EXPECT_EQ(records[0].texOffset, big.texOffset + 32 + static_cast<int32_t>(kQV2TexBatchHeaderBytes + kQV2TexHeaderBytes));
}

// Batches in descending order, read in between: the order and the first-comer rule hold across
// the records added before and after a read.
TEST_F(Qv2TexWalk, BatchesInDescendingOrderAreIndexedAscending) {
    std::vector<QV2TexBatch> first, second;
    for (int32_t k = 120; k > 60; --k) first.push_back(solidBatch(k, 1, kRed));
    for (int32_t k = 90; k > 0; k -= 3) second.push_back(solidBatch(k, 1, kBlue));   // 90 ... 63 are repeats
    const std::vector<uint8_t> a = qv2TexSectionBytes(first), b = qv2TexSectionBytes(second);
    walk(index, a, static_cast<int64_t>(a.size()), "first");
    ASSERT_EQ(index.records().size(), 60u);
    walk(index, b, static_cast<int64_t>(b.size()), "second");
    walk(index, a, static_cast<int64_t>(a.size()), "third");
    const auto& records = index.records();
    ASSERT_EQ(records.size(), 60u + 20u);
    for (size_t i = 1; i < records.size(); ++i) ASSERT_LT(qv2TexKey(records[i - 1]), qv2TexKey(records[i])) << i;
    for (const qv2_tex_data& r : records) EXPECT_EQ(r.texFile.str(), qv2TexKey(r) > 60 ? "first" : "second") << r.texName;
    const std::string errors = logText("Error.txt");
    EXPECT_EQ(occurrences(errors, "Repeated in following files"), 10 + 60);
    EXPECT_NE(errors.find("Texture [ 90 ] Repeated in following files:\n\tfirst\n\tsecond"), std::string::npos);
    EXPECT_NE(errors.find("Texture [ 61 ] Repeated in following files:\n\tfirst\n\tthird"), std::string::npos);
    EXPECT_EQ(index.GetTex("59", false), 0u);
    index.DeleteTex("3");   // indexed: no error line
    EXPECT_EQ(logText("Error.txt").find("does not exist"), std::string::npos);
}

// The cost of filling the index in descending key order, counted in record moves: n log n, where
// an insert at each record's place costs n squared / 2 (134 million here).
TEST(KeyOrderedRecords, FillingInDescendingOrderMovesEachRecordLogNTimes) {
    constexpr long n = 16384;
    KeyOrderedRecords<CountedRecord, long, countedKey> records;
    CountedRecord::moves = 0;
    for (long k = n; k > 0; --k) {
        ASSERT_EQ(records.find(k), nullptr);
        records.add(CountedRecord(k));
        if (k % 4096 == 0) {   // reads in between
            ASSERT_EQ(records.ordered().front().key, k);
        }
    }
    EXPECT_NE(records.find(77), nullptr);
    EXPECT_EQ(records.find(n + 1), nullptr);
    const std::vector<CountedRecord>& all = records.ordered();
    ASSERT_EQ(all.size(), static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) ASSERT_EQ(all[static_cast<size_t>(i)].key, i + 1);
    EXPECT_LT(CountedRecord::moves, 64 * n) << "moves for " << n << " records";
    records.clear();
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(records.find(5), nullptr);
}

// Keys a file chooses to share one bucket of a hash (multiples of its bucket count, as the
// identity hash of integers maps them) cost the index the same comparisons as keys that spread:
// the count depends on how many keys there are and the order they come in, never on which.
TEST(KeyOrderedRecords, KeysThatWouldShareABucketCostTheProbesOfSpreadOnes) {
    constexpr long n = 20000;
    // Filled as a directory's walk fills the index: a lookup, then the add, no read in between;
    // then every key looked up before and after the read that orders them.
    const auto probesFor = [](long stride) {
        KeyOrderedRecords<CountedRecord, long, countedKey> records;
        for (long i = 0; i < n; ++i) {
            const long k = ((i * 7919) % n + 1) * stride;   // one order for every stride
            EXPECT_EQ(records.find(k), nullptr);
            records.add(CountedRecord(k));
        }
        for (long i = 1; i <= n; ++i) EXPECT_NE(records.find(i * stride), nullptr);
        EXPECT_EQ(records.ordered().size(), static_cast<size_t>(n));
        for (long i = 1; i <= n; ++i) EXPECT_NE(records.find(i * stride), nullptr);
        return records.probes();
    };
    const uint64_t spread = probesFor(1);
    std::printf("%ld keys: %llu probes\n", n, static_cast<unsigned long long>(spread));
    // About log2(n) comparisons for each lookup and add, not n.
    EXPECT_LT(spread, static_cast<uint64_t>(3 * 64 * n));
    // The bucket counts of a table of powers of two, and the primes a growing table of the
    // standard library passes through on its way to n keys.
    for (long bucketCount : {16384L, 32768L, 5087L, 10273L, 20753L}) {
        SCOPED_TRACE(bucketCount);
        EXPECT_EQ(probesFor(bucketCount), spread);
    }
}

// Each file's path is held once, however many records it gives: a section of 2,000 batches under
// a 3,990-byte path holds exactly 3,945 bytes more than the same section under a 45-byte one, and
// both hold at most eight bytes for every byte of headers read, and a file's fixed part.
TEST_F(Qv2TexWalk, AFileKeepsItsPathOnceAndItsRecordsInProportionToTheHeadersRead) {
    QV2TexBatch batch = solidBatch(1, 1, kRed, 4);
    batch.pixels = qv2CompressDxt(batch.rgba, 4, 4, 1);   // compressed once for all of them
    std::vector<QV2TexBatch> batches(2000, batch);
    for (int32_t k = 0; k < 2000; ++k) batches[static_cast<size_t>(k)].texSetID = k + 1;
    const std::vector<uint8_t> section = qv2TexSectionBytes(batches);
    const int64_t headerBytes = 16 + 2000 * static_cast<int64_t>(kQV2TexBatchHeaderBytes + kQV2TexHeaderBytes);
    struct Case {
        size_t pathBytes;
        int64_t held;
    } cases[] = {{45, 0}, {3990, 0}};
    for (Case& c : cases) {
        qv2_tex_index fresh;
        const std::string path(c.pathBytes, 'p');
        RecordReader in;
        in.openMemory(section.data(), section.size());
        ASSERT_EQ(fresh.LoadFileInfoAux(in, path.c_str(), static_cast<int64_t>(section.size())),
                  static_cast<int>(section.size()));
        const std::vector<qv2_tex_data>& records = fresh.records();
        ASSERT_EQ(records.size(), 2000u);
        for (const qv2_tex_data& r : records) ASSERT_EQ(r.texFile.c_str(), records.front().texFile.c_str());
        EXPECT_EQ(records.front().texFile.str(), path);
        c.held = fresh.heldBytes();
        EXPECT_LE(c.held, kQV2TexIndexBytesPerHeaderByte * headerBytes + kQV2TexIndexBytesPerFile) << c.pathBytes;
        fresh.ReleaseAllTex();
        EXPECT_EQ(fresh.heldBytes(), 0);
    }
    EXPECT_EQ(cases[1].held - cases[0].held, 3990 - 45);
    std::printf("2,000 batches of %ld header bytes: %ld and %ld bytes held\n", static_cast<long>(headerBytes),
                static_cast<long>(cases[0].held), static_cast<long>(cases[1].held));
}

// Bytes the process has read so far, as the kernel counts them: a check on the reader's own
// counters from outside the reader. -1 where the system keeps no such count.
int64_t kernelBytesRead() {
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (!io) return -1;
    long long rchar = -1;
    if (std::fscanf(io, "rchar: %lld", &rchar) != 1) rchar = -1;
    std::fclose(io);
    return rchar;
}

// Indexing a tree reads the headers and seeks over the pixels: a reader that filled a window at
// every header read most of each file. Maps of 16 KiB images and a model, several headers a batch.
TEST_F(Qv2TexWalk, IndexingATreeReadsOnlyItsHeadersInAFewCallsAFile) {
    const uint16_t side = 128;   // DXT5: 16 KiB of pixels a batch
    int64_t headerBytes = 0, batchCount = 0;
    int32_t key = 1;
    auto batchesOf = [&](int count) {
        std::vector<QV2TexBatch> batches;
        for (int i = 0; i < count; ++i) {
            QV2TexBatch batch;
            batch.texSetID = key++;
            batch.width = batch.height = side;
            batch.compFormat = 5;
            batch.pixels.assign(static_cast<size_t>(side) * side, 0x5a);
            batch.extraTexIDs.assign(static_cast<size_t>(i % 3), 900 + i);
            headerBytes += static_cast<int64_t>(kQV2TexBatchHeaderBytes + (1 + batch.extraTexIDs.size()) * kQV2TexHeaderBytes);
            batches.push_back(batch);
        }
        batchCount += count;
        headerBytes += static_cast<int64_t>(kQV2TexBaseHeaderBytes);
        return batches;
    };
    for (int map = 0; map < 3; ++map) {
        writeBytes("tree/level" + std::to_string(map) + ".map", texOnlyMapBytes(batchesOf(6 + map)));
        headerBytes += static_cast<int64_t>(kQV2MapFileHeaderBytes);
    }
    ByteWriter model;
    model.zeros(64);
    model.patchI32(12, 4096);
    model.padTo(4096);
    model.bytes(qv2TexSectionBytes(batchesOf(5)));
    writeBytes("tree/sub/hero.mdl", model.data());
    headerBytes += 64;
    const int64_t files = 4;

    const int64_t kernelBefore = kernelBytesRead();
    const RecordReader::FileReadCounts before = RecordReader::fileReadCounts();
    index.BuildTexList("tree");
    const RecordReader::FileReadCounts after = RecordReader::fileReadCounts();
    const int64_t kernelAfter = kernelBytesRead();

    ASSERT_EQ(static_cast<int64_t>(index.records().size()), batchCount);
    const int64_t bytes = after.bytes - before.bytes, calls = after.calls - before.calls;
    EXPECT_GE(bytes, headerBytes);
    EXPECT_LE(bytes, 2 * headerBytes);
    // Two reads a file before its batches, and two a batch: its header, then its texture headers.
    EXPECT_LE(calls, 2 * files + 2 * batchCount);
    if (kernelBefore >= 0) {
        // The second look at the count reads its own few hundred bytes.
        EXPECT_LE(kernelAfter - kernelBefore, 2 * headerBytes + 512);
    }
    std::printf("indexing %ld batches of 16 KiB images in %ld files: %ld bytes in %ld reads for %ld header bytes\n",
                static_cast<long>(batchCount), static_cast<long>(files), static_cast<long>(bytes),
                static_cast<long>(calls), static_cast<long>(headerBytes));
}

// A file's allowance at its bound and one byte past it, with the refusal's line:
// tests/limits/readme_limits_test.cpp, TheTextureIndexHoldsOfAFileEightBytesAHeaderByteAnd8KiB.

TEST_F(Qv2TexWalk, ARemainderOfSixtyFourBytesOrLessHoldsNoBatch) {
    std::vector<uint8_t> section = qv2TexSectionBytes({});
    section.resize(80);
    EXPECT_EQ(walk(index, section, 80), 16);
    EXPECT_TRUE(index.records().empty());
}

TEST_F(Qv2TexWalk, CopiesAreDeep) {
    QV2TexBatch a = solidBatch(3, 1, kRed);
    a.extraTexIDs = {9};
    const std::vector<uint8_t> section = qv2TexSectionBytes({a});
    walk(index, section, static_cast<int64_t>(section.size()));
    qv2_tex_data copy = index.records()[0];
    copy.plTexIDs[0] = 99;
    copy.texFile = copy.texFile.str() + "x";
    EXPECT_EQ(index.records()[0].plTexIDs[0], 9);
    EXPECT_EQ(index.records()[0].texFile.str(), "memory");
}

TEST_F(Qv2TexWalk, ARepeatedSetNumberIsRejectedWhereverItWouldGo) {
    const std::vector<uint8_t> section =
        qv2TexSectionBytes({solidBatch(5, 1, kRed), solidBatch(9, 1, kRed), solidBatch(9, 1, kBlue), solidBatch(5, 1, kBlue)});
    o_debug = true;
    walk(index, section, static_cast<int64_t>(section.size()));
    o_debug = false;
    EXPECT_EQ(index.records().size(), 2u);
    // Every insert ends with its trace, the refused ones too.
    EXPECT_EQ(occurrences(logText("Error.txt"), "qv2_tex_index::AddToTexList( ) -------------------- Start ---------------------"), 4);
    EXPECT_EQ(occurrences(logText("Error.txt"), "qv2_tex_index::AddToTexList( ) -------------------- End ---------------------"), 4);
    const std::string errors = logText("Error.txt");
    EXPECT_EQ(occurrences(errors, "Repeated in following files"), 2);
    EXPECT_EQ(occurrences(logText("Test.txt"), "Repeated in following files"), 2);
    EXPECT_NE(errors.find("WARNING: TexID 9 could not be added"), std::string::npos);
}

TEST_F(Qv2TexWalk, TheFirstFileInNameOrderKeepsASetNumber) {
    writeBytes("tree/b.map", texOnlyMapBytes({solidBatch(20, 1, kBlue)}));
    writeBytes("tree/a/z.map", texOnlyMapBytes({solidBatch(20, 1, kRed), solidBatch(21, 1, kRed)}));
    writeBytes("tree/c.mdl", {});   // too short for a model header
    writeBytes("tree/notes.txt", {1, 2, 3});
    index.BuildTexList("tree/");
    ASSERT_EQ(index.records().size(), 2u);
    EXPECT_EQ(index.records()[0].texFile.str(), "tree/a/z.map");
    const std::string errors = logText("Error.txt");
    EXPECT_NE(errors.find("Texture [ 20 ] Repeated in following files:\n\ttree/a/z.map\n\ttree/b.map"), std::string::npos);
    EXPECT_NE(errors.find("Couldn't Add file \"tree/c.mdl\" to texture list"), std::string::npos);
    EXPECT_EQ(errors.find("notes.txt"), std::string::npos);
}

TEST_F(Qv2TexWalk, LinkedDirectoriesAreWalkedOnceAndLoopsEnd) {
    writeBytes("outside/far.map", texOnlyMapBytes({solidBatch(30, 1, kRed)}));
    writeBytes("linked/a.map", texOnlyMapBytes({solidBatch(31, 1, kBlue)}));
    std::filesystem::create_directory_symlink("../outside", "linked/far");
    std::filesystem::create_directory_symlink("..", "linked/up");   // back to the root: a loop
    index.BuildTexList("linked/");
    ASSERT_EQ(index.records().size(), 2u);
    EXPECT_EQ(occurrences(logText("Error.txt"), "Repeated in following files"), 0);
}

TEST_F(Qv2TexWalk, AModelFileFindsItsSectionThroughItsHeader) {
    ByteWriter model;
    model.zeros(64);
    model.patchI32(12, 100);
    model.padTo(100);
    model.bytes(qv2TexSectionBytes({solidBatch(77, 3, kBlue)}));
    writeBytes("m/x.mdl", model.data());
    ByteWriter none;
    none.zeros(64);
    writeBytes("n/y.mdl", none.data());
    EXPECT_GT(index.LoadModelFileInfo("m/x.mdl"), 0);
    ASSERT_EQ(index.records().size(), 1u);
    EXPECT_EQ(index.records()[0].texOffset, 100 + 16 + 64);
    EXPECT_EQ(index.LoadModelFileInfo("n/y.mdl"), 0);
    EXPECT_NE(logText("Test.txt").find("NOTE: No offset for texture data"), std::string::npos);
}

TEST_F(Qv2TexWalk, AMapWithoutTexturesAddsNothing) {
    ByteWriter map;
    writeQV2MapFileHeader(map, 48, 0);
    map.i32(0x20010730);
    map.zeros(12);
    writeBytes("d/plain.map", map.data());
    index.BuildTexList("d");
    EXPECT_TRUE(index.records().empty());
    for (const char* file : {"Error.txt", "Test.txt"}) {
        const std::string log = logText(file);
        EXPECT_NE(log.find("Incorrect Tex Batch Marker (0x20010730)"), std::string::npos) << file;
        EXPECT_NE(log.find("Couldn't Add file \"d/plain.map\" to texture list"), std::string::npos) << file;
    }
}

TEST_F(Qv2TexWalk, DamagedSectionsFailCleanlyKeepingEarlierBatches) {
    const size_t batch2 = kQV2TexBaseHeaderBytes + kQV2TexBatchHeaderBytes + kQV2TexHeaderBytes + 32;
    const size_t last2 = batch2 + kQV2TexBatchHeaderBytes;
    struct Case {
        const char* name;
        std::function<void(ByteWriter&)> damage;
        const char* message;
        size_t kept;   // batches indexed before the damage
    };
    const Case cases[] = {
        {"bad marker", [](ByteWriter& w) { w.patchI32(0, 0x12345678); }, "Invalid Tex Batch Marker (0x12345678", 0},
        {"no headers", [&](ByteWriter& w) { w.patchI32(batch2 + 12, 0); }, "declares 0 texture headers", 1},
        {"negative headers", [&](ByteWriter& w) { w.patchI32(batch2 + 12, -3); }, "declares -3 texture headers", 1},
        {"huge header count", [&](ByteWriter& w) { w.patchI32(batch2 + 12, 0x7fffffff); }, "do not fit the section", 1},
        {"negative pixels", [&](ByteWriter& w) { w.patchI32(last2 + 16, -64); }, "Pixel data of -64 bytes", 1},
        {"pixels past the end", [&](ByteWriter& w) { w.patchI32(last2 + 16, 1 << 30); }, "does not fit the section", 1},
        {"cut inside a header", [&](ByteWriter& w) { w.data().resize(last2 + 10); }, "declares 1 texture headers", 1},
        {"cut inside a batch header", [&](ByteWriter& w) { w.data().resize(batch2 + 10); },
         "Couldn't read qv2_tex_batch_header (10 of 32 bytes read)", 1},
    };
    for (const Case& c : cases) {
        qvtest::writeFile("Error.txt", "");
        qv2_tex_index fresh;
        ByteWriter w;
        w.bytes(qv2TexSectionBytes({solidBatch(1, 1, kRed), solidBatch(2, 1, kRed), solidBatch(3, 1, kRed)}));
        const int64_t declared = static_cast<int64_t>(w.size());
        c.damage(w);
        RecordReader in;
        in.openMemory(w.data().data(), w.size());
        EXPECT_EQ(fresh.LoadFileInfoAux(in, "memory", declared), 0) << c.name;
        EXPECT_EQ(fresh.records().size(), c.kept) << c.name;
        EXPECT_NE(logText("Error.txt").find(c.message), std::string::npos) << c.name;
    }
}

TEST_F(Qv2TexWalk, ASectionDeclaredLargerThanTheFileStopsAtItsEnd) {
    const std::vector<uint8_t> section = qv2TexSectionBytes({solidBatch(1, 1, kRed)});
    EXPECT_EQ(walk(index, section, 1 << 30), 0);
    EXPECT_EQ(index.records().size(), 1u);
}

TEST_F(Qv2TexWalk, UnknownKeysFindNothingWithoutGl) {
    EXPECT_EQ(index.GetTex("5", true), 0u);
    const std::vector<uint8_t> section = qv2TexSectionBytes({solidBatch(1, 1, kRed), solidBatch(9, 1, kRed)});
    walk(index, section, static_cast<int64_t>(section.size()));
    EXPECT_EQ(index.GetTex("5", true), 0u);
    index.DeleteTex("            123");
    EXPECT_NE(logText("Error.txt").find("Texture [ 123 ] does not exist in texture list: Should be between memory and memory"),
              std::string::npos);
    index.DeleteTex("1");   // indexed, never uploaded: nothing to delete
    EXPECT_EQ(index.CountTexInMem(false), 0);
    index.ReleaseAllTex();
    EXPECT_TRUE(index.records().empty());
}
