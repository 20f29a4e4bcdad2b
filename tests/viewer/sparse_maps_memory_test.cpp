// What a multi-level view of edition-2 maps keeps resident: the bytes its primitives use, not what
// their loads read. The optimised build only: the sanitizer's shadow of what a load read stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "QV_initial_loader/QV2_Loader/QV2SceneSlots.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/FileLists.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV2MapWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaps = 12;
constexpr int64_t kFailedVertexBytes = int64_t{100} << 20;

int64_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    long size = 0, resident = -1;
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

int32_t readI32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

QV2VarPrim quad(float x) {
    QV2VarPrim p;
    QV2VertexGroup group;
    group.stride = 32;
    group.verts = {{x, 0, 0, 0, 0}, {x + 1, 0, 0, 1, 0}, {x, 1, 0, 0, 1}, {x + 1, 1, 0, 1, 1}};
    p.groups = {group};
    p.indices = {0, 1, 2, 3};
    p.ranges.push_back({0, 0, {{4, 0, 1}}});
    return p;
}

// A map of one sound quad; with failing, a second primitive behind it whose vertex group of
// 100 MiB lies in a hole of the file (read whole) and whose indices reach past the file's end
// (refused), so that it fails after its vertices were read. No material table: the primitive's
// vertices end the file.
void writeMap(const fs::path& path, int i, bool failing) {
    QV2Map map;
    map.withTextures = false;
    QV2Block block;
    block.mainPrims = {quad(float(i))};
    if (failing) block.mainPrims.push_back(quad(float(i)));
    map.blocks.push_back(block);
    ByteWriter w;
    w.bytes(qv2MapBytes(map));
    int64_t size = static_cast<int64_t>(w.size());
    if (failing) {
        constexpr size_t kBlock = 48;
        const size_t index = kBlock + static_cast<size_t>(readI32(w.data(), kBlock + 8));
        const size_t prim = index + static_cast<size_t>(readI32(w.data(), index + 8));
        w.patchI32(prim + 40, 0x7ffffff0);   // index bytes
        w.patchI32(prim + 72, static_cast<int32_t>(kFailedVertexBytes));
        w.patchI32(prim + 88, static_cast<int32_t>(kFailedVertexBytes));
        size = static_cast<int64_t>(prim) + 92 + kFailedVertexBytes;
    }
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(writeSparseFile(path.string(), size, {{0, w.data()}}));
}

class SparseMapsMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keepFreedMemoryForNextLoads(); }
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer's shadow of the bytes a load read stays resident";
#endif
    }
    void TearDown() override {
        releaseQV2SceneSlots();
        FreeFilelist(numQV2SceneFiles, &qv2SceneFiles);
        numQV2SceneFiles = 0;
        curQV2SceneFile = 0;
    }

    // The process's resident bytes with the directory's levels loaded, each one quad.
    int64_t residentWithLevels(const std::string& dir, bool failing) {
        const fs::path path = cwd.path() / dir;
        for (int i = 0; i < kMaps; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "m%02d.map", i);
            writeMap(path / name, i, failing);
        }
        releaseQV2SceneSlots();
        Load_QV2_SceneFile((path.string() + "/").c_str());
        int loaded = 0;
        for (int32_t n = 0; n < numSceneSlots; ++n)
            if (qv2SceneSlots[n] && qv2SceneSlots[n]->m_lNumVarPrims == 1) ++loaded;
        EXPECT_EQ(loaded, kMaps) << dir;
        return residentBytes();
    }

    qvtest::ScopedTempCwd cwd;
};

} // namespace

// Twelve levels, each a quad and a primitive that read 100 MiB of vertices before it failed: the
// view holds what twelve levels of the quads alone hold, give or take 64 MiB (it held all 1,200).
TEST_F(SparseMapsMemory, LevelsKeepOnlyTheBytesTheirLivePrimitivesUse) {
    const int64_t quads = residentWithLevels("quadsc0", false);
    const int64_t withFailed = residentWithLevels("failsc0", true);
    ASSERT_GT(quads, 0);
    std::printf("resident: %lld MiB with the quads alone, %lld MiB with the failed primitives\n",
                static_cast<long long>(quads >> 20), static_cast<long long>(withFailed >> 20));
    EXPECT_LT(withFailed - quads, int64_t{64} << 20);
}
