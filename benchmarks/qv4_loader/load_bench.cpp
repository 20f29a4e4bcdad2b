// Loading the benchmarks' model file (parsed, textures checked but not uploaded) against only
// reading its bytes, measured side by side in one run; once with the always-on dumps written to
// the log, once with the log unwritable (the lines are still formatted); and the load's time per
// byte at 1x, 4x and 16x of the model. Prints ratios.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "benchmarks/qv4_loader/BenchModel.h"
#include "benchmarks/reference/Growth.h"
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

double readBytes(const std::string& path) {
    return best(7, [&] {
        RecordReader in;
        in.open(path.c_str());
        std::vector<uint8_t> buffer(static_cast<size_t>(in.size()));
        in.readBytes(buffer.data(), in.size());
    });
}

double loadModel(const std::string& path) {
    return best(7, [&] {
        qv4_model model;
        model.uploadTextures = false;
        model.loadData(path.c_str());
    });
}

} // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("qv4_load_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "logged");
    fs::create_directories(dir / "unlogged");
    const std::string path = (dir / "bench.bin").string();
    if (!writeFileBytes(path, qv4ModelFileBytes(benchModel()))) return 1;

    fs::current_path(dir / "logged");
    const double bytesLogged = readBytes(path), loadLogged = loadModel(path);
    const auto logSize = fs::file_size(dir / "logged" / "Error.txt") / 7;
    // Log files that are directories cannot be opened, so the writer skips them.
    fs::current_path(dir / "unlogged");
    for (const char* name : {"Error.txt", "Data.txt", "Test.txt"}) fs::create_directories(dir / "unlogged" / name);
    const double bytesQuiet = readBytes(path), loadQuiet = loadModel(path);

    std::printf("file: %ld bytes; %ld bytes of log per load\n", static_cast<long>(fs::file_size(path)),
                static_cast<long>(logSize));
    std::printf("load / read the bytes, dumps written:     %.1f  (%.3f ms vs %.3f ms)\n", loadLogged / bytesLogged,
                loadLogged * 1e3, bytesLogged * 1e3);
    std::printf("load / read the bytes, log unwritable:    %.1f  (%.3f ms vs %.3f ms)\n", loadQuiet / bytesQuiet,
                loadQuiet * 1e3, bytesQuiet * 1e3);

    std::vector<GrowthPoint> growth;
    fs::current_path(dir / "logged");
    for (int scale : kGrowthScales) {
        const std::string scaled = (dir / "scaled.bin").string();
        if (!writeFileBytes(scaled, qv4ModelFileBytes(benchModel(10 * scale)))) return 1;
        growth.push_back({scale, static_cast<double>(fs::file_size(scaled)), loadModel(scaled)});
    }
    printGrowth("the edition-4 model load", growth);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
