// Loading and drawing a generated edition-2 level of about 50,000 triangles. Prints ratios
// measured side by side in one run: LoadMap (o_debug off) against reading the same file's bytes
// (one open, one uncleared buffer of its size and one read, as the loader reads a map) and writing
// the same log messages (one open, write and close each, as the log writes them), at 1x, 4x and
// 16x of the level; with the log off (every line formatted, none written) against reading the
// bytes alone, so the difference is what writing the lines costs; and a RenderMap frame against a
// minimal loop drawing the same arrays with the same state. Needs an X display (the draw runs on
// llvmpipe).
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Kestrun/Log/LogWriter.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "Kestrun/Host/HostGlobals.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/LogReplay.h"
#include "benchmarks/reference/QV2MapReference.h"
#include "tests/support/GlTestContext.h"
#include "tools/writers/QV2MapWriter.h"

namespace {

constexpr int kPrims = 50;
constexpr int kGrid = 22;        // 22 x 22 quads: 968 triangles a primitive
constexpr int kRanges = 4;       // one material each, in rows of the grid

QV2Map benchLevel(int prims) {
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
            prim.ranges.push_back({r + 1, 0, 3, 2 * quads});
        }
        prim.groups.push_back(g);
        block.multiPrims.push_back(prim);
    }
    map.blocks.push_back(block);
    return map;
}

double secondsOf(auto&& work, int times) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}


// Best per-load times of reading the bytes, of reading them and writing the load's log messages
// (in reference/), of LoadMap with its log written and of LoadMap with the log off, in
// interleaved rounds.
struct LoadTimes {
    double read = 1e30, readAndLog = 1e30, logged = 1e30, quiet = 1e30;
};

LoadTimes timeLoads(QV2_MapLoader& map, const std::string& path, int loads, const LogReplay& log,
                    const std::filesystem::path& reference) {
    LoadTimes t;
    for (int round = 0; round < 7; ++round) {
        t.read = std::min(t.read, secondsOf([&] {
            if (readFileOnce(path.c_str()) == 0) std::abort();
        }, loads));
        t.readAndLog = std::min(t.readAndLog, secondsOf([&] {
            if (readFileOnce(path.c_str()) == 0) std::abort();
            log.write(reference);
        }, loads));
        t.logged = std::min(t.logged, secondsOf([&] { map.LoadMap(path.c_str()); }, loads));
        setLogSink(LogSink::FormatOnly);
        t.quiet = std::min(t.quiet, secondsOf([&] { map.LoadMap(path.c_str()); }, loads));
        setLogSink(LogSink::Files);
    }
    return t;
}

} // namespace

int main() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv2_map_bench";
    std::filesystem::create_directories(dir / "reference");
    std::filesystem::current_path(dir);
    o_debug = 0;
    QV2_MapLoader map;
    std::vector<GrowthPoint> growth;
    std::vector<uint8_t> bytes;
    for (int scale : kGrowthScales) {
        bytes = qv2MapBytes(benchLevel(kPrims * scale));
        const std::string path = (dir / "level" / "bench.map").string();
        if (!writeFileBytes(path, bytes)) return 1;
        const int loads = std::max(3, 40 / scale);
        LogReplay log;
        log.capture([&] { map.LoadMap(path.c_str()); });
        const LoadTimes t = timeLoads(map, path, loads, log, dir / "reference");
        growth.push_back({scale, static_cast<double>(bytes.size()), t.logged});
        std::printf("load (%dx, %zu bytes, %lld log messages of %zu bytes in all a load): LoadMap / reading the bytes and "
                    "writing the same log messages = %.2f (%.3f ms / %.3f ms)\n",
                    scale, bytes.size(), static_cast<long long>(log.messages()), log.bytes(), t.logged / t.readAndLog,
                    t.logged * 1e3, t.readAndLog * 1e3);
        std::printf("load (%dx), log off (lines formatted, none written): LoadMap / reading the bytes = %.2f (%.3f ms / "
                    "%.3f ms); writing the log: %.0f %% of the load\n",
                    scale, t.quiet / t.read, t.quiet * 1e3, t.read * 1e3, 100.0 * (t.logged - t.quiet) / t.logged);
    }
    printGrowth("the edition-2 map load", growth);
    bytes = qv2MapBytes(benchLevel(kPrims));
    if (!writeFileBytes("level/bench.map", bytes)) return 1;
    map.LoadMap("level/bench.map");
    long triangles = 0;
    for (const QV2_MapPrimitiveStatic& p : map.m_pStaticPrims)
        for (const qv2_map_prim_static_ranges& r : p.m_pTexRanges) triangles += r.numPrims;

    qvtest::GlTestContext gl(640, 480);
    if (!gl.ok()) {
        std::fputs("qv2_map_bench: no GL context (needs an X display)\n", stderr);
        return 1;
    }
    drawStaticPrims = 1;
    drawVarPrims = 1;
    g_qv2TexIndex.BuildTexList("level/");
    map.RenderMap();  // uploads the textures
    // The same draws with the same state, nothing else: textures looked up once beforehand.
    std::vector<ArrayDraw> draws;
    appendQV2MapDraws(map, draws);
    glDisable(GL_ALPHA_TEST);
    constexpr int kFrames = 10;
    double renderTime = 0, minimalTime = 0;
    for (int round = 0; round < 5; ++round) {
        minimalTime += secondsOf([&] { drawArrayList(draws); glFinish(); }, kFrames);
        renderTime += secondsOf([&] { map.RenderMap(); glFinish(); }, kFrames);
    }
    std::printf("level: %ld triangles in %ld static primitives, %zu bytes\n", triangles,
                static_cast<long>(map.m_lNumStaticPrims), bytes.size());
    std::printf("frame: RenderMap / minimal loop = %.3f (%.2f ms / %.2f ms)\n", renderTime / minimalTime,
                renderTime / 5 * 1e3, minimalTime / 5 * 1e3);
    g_qv2TexIndex.ReleaseAllTex();
    return 0;
}
