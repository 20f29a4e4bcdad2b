// Loading the benchmarks' model file (parsed, textures checked but not uploaded) against reading
// its bytes (one open, one uncleared buffer of its size, one read) and writing the same log
// messages (one open, write and close each, as the log writes them), measured side by side in one
// run; once more with the log off (every line formatted, none written) against reading the bytes
// alone; and the load's time per byte at 1x, 4x and 16x of the model. Prints ratios.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Kestrun/Log/LogWriter.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "benchmarks/qv4_loader/BenchModel.h"
#include "benchmarks/reference/Growth.h"
#include "benchmarks/reference/LogReplay.h"
#include "tools/writers/ByteWriter.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double best(int rounds, F work) {
    double fastest = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        work();
        fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return fastest;
}

void loadModel(const std::string& path) {
    qv4_model model;
    model.uploadTextures = false;
    model.loadData(path.c_str());
}

} // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("qv4_load_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "logged");
    fs::create_directories(dir / "unlogged");
    const std::string path = (dir / "bench.bin").string();
    if (!writeFileBytes(path, qv4ModelFileBytes(benchModel()))) return 1;

    fs::current_path(dir / "logged");
    LogReplay log;
    log.capture([&] { loadModel(path); });
    // The sides in turns, each round's best.
    double read = 1e30, readAndLog = 1e30, logged = 1e30, quiet = 1e30;
    for (int round = 0; round < 7; ++round) {
        read = std::min(read, best(1, [&] { readFileOnce(path.c_str()); }));
        readAndLog = std::min(readAndLog, best(1, [&] {
            readFileOnce(path.c_str());
            log.write(dir / "unlogged");
        }));
        logged = std::min(logged, best(1, [&] { loadModel(path); }));
        setLogSink(LogSink::FormatOnly);
        quiet = std::min(quiet, best(1, [&] { loadModel(path); }));
        setLogSink(LogSink::Files);
    }

    std::printf("file: %ld bytes; %lld log messages of %zu bytes in all per load\n", static_cast<long>(fs::file_size(path)),
                static_cast<long long>(log.messages()), log.bytes());
    std::printf("load / reading the bytes and writing the same log messages:   %.2f  (%.3f ms vs %.3f ms)\n",
                logged / readAndLog, logged * 1e3, readAndLog * 1e3);
    std::printf("load, log off (lines formatted, none written) / reading the bytes:   %.2f  (%.3f ms vs %.3f ms)\n",
                quiet / read, quiet * 1e3, read * 1e3);

    std::vector<GrowthPoint> growth;
    fs::current_path(dir / "logged");
    for (int scale : kGrowthScales) {
        const std::string scaled = (dir / "scaled.bin").string();
        if (!writeFileBytes(scaled, qv4ModelFileBytes(benchModel(10 * scale)))) return 1;
        growth.push_back({scale, static_cast<double>(fs::file_size(scaled)), best(7, [&] { loadModel(scaled); })});
    }
    printGrowth("the edition-4 model load", growth);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
