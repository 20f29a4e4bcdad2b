// Loading and drawing a generated edition-2 level of about 50,000 triangles. Prints ratios
// measured side by side in one run: LoadMap (o_debug off) against reading the bytes the load needs
// (one open, one uncleared buffer of the file's size, one read of the header and one of the
// records behind the texture section, which the load does not read either), widening every
// primitive's indices from them into a new array of 32 bits, as the load keeps them, and writing
// the same log messages (one open, write and close each, as the log writes them), at 1x, 4x and
// 16x of the level, in two shapes: the geometry with four small textures, and the same geometry
// with a texture section of about half the file, as the sample maps have; with the log off
// (every line formatted, none written) against reading the bytes alone, so the difference is all
// the load does besides its read; and a RenderMap frame against a minimal loop drawing the same arrays
// with the same state. Each side's page faults are printed beside its time, and each size's first
// load beside its repeated loads, at 64x as well where the map's read bound admits it; the
// allocator keeps freed memory as the viewer's start sets it. Needs an X display (the draw runs
// on llvmpipe).
#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/Log/LogWriter.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "Kestrun/Host/HostGlobals.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/LogReplay.h"
#include "benchmarks/reference/QV2MapReference.h"
#include "benchmarks/support/SideBySide.h"
#include "tests/support/GlTestContext.h"
#include "tools/writers/QV2MapWriter.h"
#include "tools/writers/QV2TexSectionWriter.h"

namespace {

constexpr int kPrims = 50;
constexpr int kGrid = 22;        // 22 x 22 quads: 968 triangles a primitive
constexpr int kRanges = 4;       // one material each, in rows of the grid
constexpr int kSideOfLargeTextures = 256;
constexpr int kLargeTexturesAt1x = 24;   // about as many bytes as the geometry

// The level's shape: its geometry with four 64 x 64 textures (1 % of the file), or with textures
// of about as many bytes as the geometry besides.
enum class Textures { Few, HalfTheFile };

// One DXT image of the large textures in each of the formats the ranges use, compressed once.
const std::vector<uint8_t>& largeTexturePixels(uint8_t compFormat) {
    static std::vector<uint8_t> stored[6];
    if (stored[compFormat].empty()) {
        const uint8_t a[4] = {90, 160, 60, 255}, b[4] = {30, 40, 120, 255};
        stored[compFormat] = qv2CompressDxt(qv2CheckerRgba(kSideOfLargeTextures, kSideOfLargeTextures, 16, a, b),
                                            kSideOfLargeTextures, kSideOfLargeTextures, compFormat);
    }
    return stored[compFormat];
}

QV2Map benchLevel(int prims, Textures textures) {
    const uint8_t a[4] = {200, 60, 60, 255}, b[4] = {60, 60, 200, 255};
    QV2Map map;
    for (int t = 0; t < kRanges; ++t) {
        QV2TexBatch batch;
        batch.texSetID = 500 + t;
        batch.width = 64;
        batch.height = 64;
        batch.compFormat = static_cast<uint8_t>(1 + 2 * (t % 3));
        batch.rgba = qv2CheckerRgba(64, 64, 8, a, b);
        map.textures.push_back(batch);
    }
    map.materialIds = {0, 500, 501, 502, 503};
    const int large = textures == Textures::HalfTheFile ? kLargeTexturesAt1x * prims / kPrims : 0;
    for (int t = 0; t < large; ++t) {
        QV2TexBatch batch;
        batch.texSetID = 600 + t;
        batch.width = kSideOfLargeTextures;
        batch.height = kSideOfLargeTextures;
        batch.compFormat = static_cast<uint8_t>(1 + 2 * (t % 3));
        batch.pixels = largeTexturePixels(batch.compFormat);
        map.textures.push_back(batch);
        map.materialIds.push_back(static_cast<uint16_t>(batch.texSetID));
    }
    QV2Block block;
    for (int p = 0; p < prims; ++p) {
        QV2StaticPrim prim;
        QV2VertexGroup g;
        g.stride = 32;
        for (int y = 0; y <= kGrid; ++y)
            for (int x = 0; x <= kGrid; ++x)
                g.verts.push_back({float(x) / kGrid * 2 - 1, float(y) / kGrid * 2 - 1, float(p) / prims, float(x), float(y)});
        const int rowsPerRange = kGrid / kRanges + 1;
        for (int r = 0; r < kRanges; ++r) {
            int quads = 0;
            for (int y = r * rowsPerRange; y < std::min(kGrid, (r + 1) * rowsPerRange); ++y)
                for (int x = 0; x < kGrid; ++x, ++quads) {
                    const uint16_t i0 = static_cast<uint16_t>(y * (kGrid + 1) + x), i1 = static_cast<uint16_t>(i0 + 1);
                    const uint16_t i2 = static_cast<uint16_t>(i0 + kGrid + 1), i3 = static_cast<uint16_t>(i2 + 1);
                    for (uint16_t i : {i0, i1, i3, i0, i3, i2}) prim.indices.push_back(i);
                }
            // The ranges name the materials in turn, every texture of the section among them.
            const int material = 1 + (p * kRanges + r) % (static_cast<int>(map.materialIds.size()) - 1);
            prim.ranges.push_back({material, 0, 3, 2 * quads});
        }
        prim.groups.push_back(g);
        block.multiPrims.push_back(prim);
    }
    map.blocks.push_back(block);
    return map;
}

// Per-load times and page faults of reading the bytes, of reading them, widening the indices and
// writing the load's log messages (in reference/), of LoadMap with its log written and of LoadMap
// with the log off: each side's fastest of interleaved rounds. The two sides of each ratio stand
// alike in the turn:
// those with the log written each right after a side of their own kind, the others each right
// after a side of the other kind (a read right after a load took a third to a half longer than the
// next read, a load right after a read a sixteenth to a sixth longer than the next load).
struct LoadTimes {
    qvbench::Best read, readAndLog, logged, quiet;
};

LoadTimes timeLoads(QV2_MapLoader& map, const std::string& path, int loads, const LogReplay& log,
                    const std::filesystem::path& reference) {
    WidenedIndices widened(qv2IndexTables(path.c_str()));
    if (widened.tables() != map.m_pStaticPrims.size() + map.m_pVarPrims.size())
        qvbench::fail("the index tables of %s were not found", path.c_str());
    const auto read = [&](const std::function<void(const uint8_t*)>& use) {
        if (readMapRecords(path.c_str(), use) == 0) qvbench::fail("%s could not be read", path.c_str());
    };
    const std::vector<qvbench::Best> best = qvbench::bestOfRounds(7, {
        [&] { read(nullptr); },
        [&] {
            read([&](const uint8_t* file) { widened.widen(file); });
            log.write(reference);
        },
        [&] {
            setLogSink(LogSink::FormatOnly);
            map.LoadMap(path.c_str());
            setLogSink(LogSink::Files);
        },
        [&] { map.LoadMap(path.c_str()); }}, loads);
    return {best[0], best[1], best[3], best[2]};
}

// What a load of the level must hold: every primitive with every index the writer wrote.
void checkWhole(const QV2_MapLoader& map, const QV2Map& level, const char* what) {
    const QV2Block& block = level.blocks.front();
    bool whole = map.m_pStaticPrims.size() == block.multiPrims.size();
    for (size_t p = 0; whole && p < block.multiPrims.size(); ++p)
        whole = map.m_pStaticPrims[p].m_plIndices.size() == block.multiPrims[p].indices.size();
    if (!whole) qvbench::fail("the %s level did not load whole (%zu of %zu primitives)", what, map.m_pStaticPrims.size(),
                              block.multiPrims.size());
}

} // namespace

int main() {
    askForLogFiles();   // the log files the viewer writes, as it writes them
    keepFreedMemoryForNextLoads();   // as the viewer's start does
    // A directory of its own: two runs at once on a shared machine wrote each other's map.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv2_map_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "reference");
    std::filesystem::current_path(dir);
    o_debug = 0;
    QV2_MapLoader map;
    std::vector<uint8_t> bytes;
    const struct {
        Textures textures;
        const char* name;   // in the rows
        const char* growth;
    } shapes[] = {{Textures::Few, "", "the edition-2 map load"},
                  {Textures::HalfTheFile, ", textures half the file", "the edition-2 map load, textures half the file"}};
    for (const auto& shape : shapes) {
        std::vector<GrowthPoint> growth;
        for (int scale : kLoadScales) {
            // 157 MB at 64x: more than the 128 MiB an edition-2 load may read.
            if (scale == 64 && shape.textures == Textures::HalfTheFile) continue;
            const QV2Map level = benchLevel(kPrims * scale, shape.textures);
            bytes = qv2MapBytes(level);
            const std::string path = (dir / "level" / "bench.map").string();
            if (!writeFileBytes(path, bytes)) qvbench::fail("%s could not be written", path.c_str());
            const int loads = std::max(3, 40 / scale);
            LogReplay log;
            qvbench::Best first;
            qvbench::timeRound(first, [&] { log.capture([&] { map.LoadMap(path.c_str()); }); });
            checkWhole(map, level, shape.name);
            const double textureShare = static_cast<double>(map.m_fileHeader.texDataSize) / static_cast<double>(bytes.size());
            const LoadTimes t = timeLoads(map, path, loads, log, dir / "reference");
            if (scale <= 16) growth.push_back({scale, static_cast<double>(bytes.size()), t.logged.seconds, t.readAndLog.seconds});
            std::printf("load (%dx%s, %zu bytes, texture section %.0f %%, %lld log messages of %zu bytes in all a load): LoadMap "
                        "/ reading the bytes, widening the indices and writing the same log messages = %.2f (%.3f ms / %.3f ms; page faults %ld / %ld)\n",
                        scale, shape.name, bytes.size(), 100.0 * textureShare, static_cast<long long>(log.messages()), log.bytes(),
                        t.logged.seconds / t.readAndLog.seconds, t.logged.seconds * 1e3, t.readAndLog.seconds * 1e3,
                        t.logged.faults, t.readAndLog.faults);
            std::printf("load (%dx%s), log off (lines formatted, none written): LoadMap / reading the bytes = %.2f (%.3f ms / "
                        "%.3f ms; page faults %ld / %ld); writing the log: %.0f %% of the load\n",
                        scale, shape.name, t.quiet.seconds / t.read.seconds, t.quiet.seconds * 1e3, t.read.seconds * 1e3,
                        t.quiet.faults, t.read.faults, 100.0 * (t.logged.seconds - t.quiet.seconds) / t.logged.seconds);
            std::printf("load (%dx%s), first load / a repeated load: %.2f (%.3f ms / %.3f ms; page faults %ld / %ld)\n", scale,
                        shape.name, first.seconds / t.logged.seconds, first.seconds * 1e3, t.logged.seconds * 1e3, first.faults,
                        t.logged.faults);
        }
        printGrowth(shape.growth, growth);
    }
    const QV2Map level = benchLevel(kPrims, Textures::Few);
    bytes = qv2MapBytes(level);
    if (!writeFileBytes("level/bench.map", bytes)) qvbench::fail("level/bench.map could not be written");
    map.LoadMap("level/bench.map");
    checkWhole(map, level, "drawn");
    long triangles = 0;
    for (const QV2_MapPrimitiveStatic& p : map.m_pStaticPrims)
        for (const qv2_map_prim_static_ranges& r : p.m_pTexRanges) triangles += r.numPrims;

    qvtest::GlTestContext gl(640, 480);
    if (!gl.ok()) qvbench::fail("no GL context (needs an X display)");
    drawStaticPrims = 1;
    drawVarPrims = 1;
    g_qv2TexIndex.BuildTexList("level/");
    map.RenderMap();  // uploads the textures
    // The same draws with the same state, nothing else: textures looked up once beforehand.
    std::vector<ArrayDraw> draws;
    appendQV2MapDraws(map, draws);
    glDisable(GL_ALPHA_TEST);
    const std::vector<qvbench::Best> frame = qvbench::bestOfRounds(5, {
        [&] {
            map.RenderMap();
            glFinish();
        },
        [&] {
            drawArrayList(draws);
            glFinish();
        }}, 10);
    std::printf("level: %ld triangles in %ld static primitives, %zu bytes\n", triangles,
                static_cast<long>(map.m_lNumStaticPrims), bytes.size());
    std::printf("frame: RenderMap / minimal loop = %.3f (%.2f ms / %.2f ms)\n", frame[0].seconds / frame[1].seconds,
                frame[0].seconds * 1e3, frame[1].seconds * 1e3);
    g_qv2TexIndex.ReleaseAllTex();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    return 0;
}
