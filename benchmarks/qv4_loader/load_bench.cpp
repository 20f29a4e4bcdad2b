// Loading the benchmarks' model file (parsed, textures checked but not uploaded) against reading
// its bytes (one open, one uncleared buffer of its size, one read) and writing the same log
// messages (one open, write and close each, as the log writes them), measured side by side in one
// run; once more with the log off (every line formatted, none written) against reading the bytes
// alone; and the load's time per byte at 1x, 4x and 16x of the model, and each size's first load
// beside its repeated loads at 64x as well. Prints ratios, with the page faults of each side; the
// allocator keeps freed memory as the viewer's start sets it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/Log/LogWriter.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "QV_initial_loader/Viewer/FreedMemory.h"
#include "benchmarks/qv4_loader/BenchModel.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/LogReplay.h"
#include "benchmarks/support/SideBySide.h"
#include "tools/writers/ByteWriter.h"

namespace fs = std::filesystem;

namespace {

// A load of the model with every primitive the writer wrote; the benchmark ends otherwise.
void loadModel(const std::string& path, size_t primitives) {
    qv4_model model;
    model.uploadTextures = false;
    if (model.loadData(path.c_str()) == 0 || model.prims.size() != primitives)
        qvbench::fail("%s did not load whole (%zu of %zu primitives)", path.c_str(), model.prims.size(), primitives);
}

} // namespace

int main() {
    askForLogFiles();   // the log files the viewer writes, as it writes them
    keepFreedMemoryForNextLoads();   // as the viewer's start does
    const fs::path dir = fs::temp_directory_path() / ("qv4_load_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "logged");
    fs::create_directories(dir / "unlogged");
    const std::string path = (dir / "bench.bin").string();
    if (!writeFileBytes(path, qv4ModelFileBytes(benchModel()))) qvbench::fail("%s could not be written", path.c_str());

    fs::current_path(dir / "logged");
    const size_t primitives = benchModel().prims.size();
    LogReplay log;
    log.capture([&] { loadModel(path, primitives); });
    // The sides in turns, each side's fastest round.
    const std::vector<qvbench::Best> best = qvbench::bestOfRounds(7, {
        [&] { readFileOnce(path.c_str()); },
        [&] {
            readFileOnce(path.c_str());
            log.write(dir / "unlogged");
        },
        [&] { loadModel(path, primitives); },
        [&] {
            setLogSink(LogSink::FormatOnly);
            loadModel(path, primitives);
            setLogSink(LogSink::Files);
        }});
    const qvbench::Best &read = best[0], &readAndLog = best[1], &logged = best[2], &quiet = best[3];

    std::printf("file: %ld bytes; %lld log messages of %zu bytes in all per load\n", static_cast<long>(fs::file_size(path)),
                static_cast<long long>(log.messages()), log.bytes());
    std::printf("load / reading the bytes and writing the same log messages:   %.2f  (%.3f ms vs %.3f ms; page faults %ld / %ld)\n",
                logged.seconds / readAndLog.seconds, logged.seconds * 1e3, readAndLog.seconds * 1e3, logged.faults,
                readAndLog.faults);
    std::printf("load, log off (lines formatted, none written) / reading the bytes:   %.2f  (%.3f ms vs %.3f ms; page faults %ld / %ld)\n",
                quiet.seconds / read.seconds, quiet.seconds * 1e3, read.seconds * 1e3, quiet.faults, read.faults);

    std::vector<GrowthPoint> growth;
    fs::current_path(dir / "logged");
    for (int scale : kLoadScales) {
        const std::string scaled = (dir / "scaled.bin").string();
        const size_t scaledPrimitives = static_cast<size_t>(10 * scale);
        if (!writeFileBytes(scaled, qv4ModelFileBytes(benchModel(static_cast<int>(scaledPrimitives)))))
            qvbench::fail("%s could not be written", scaled.c_str());
        qvbench::Best first;
        qvbench::timeRound(first, [&] { loadModel(scaled, scaledPrimitives); });
        const std::vector<qvbench::Best> sides = qvbench::bestOfRounds(scale == 64 ? 3 : 7, {
            [&] { loadModel(scaled, scaledPrimitives); },
            [&] { readFileOnce(scaled.c_str()); }});
        if (scale <= 16) growth.push_back({scale, static_cast<double>(fs::file_size(scaled)), sides[0].seconds, sides[1].seconds});
        // Not a ratio: the reference writes none of the load's lines.
        std::printf("load (%dx, %ld bytes, its lines written): %.3f ms and %ld page faults; reading its bytes %.3f ms and %ld "
                    "page faults\n", scale, static_cast<long>(fs::file_size(scaled)), sides[0].seconds * 1e3, sides[0].faults,
                    sides[1].seconds * 1e3, sides[1].faults);
        std::printf("load (%dx), first load / a repeated load: %.2f (%.3f ms / %.3f ms; page faults %ld / %ld)\n", scale,
                    first.seconds / sides[0].seconds, first.seconds * 1e3, sides[0].seconds * 1e3, first.faults, sides[0].faults);
    }
    printGrowth("the edition-4 model load", growth);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
