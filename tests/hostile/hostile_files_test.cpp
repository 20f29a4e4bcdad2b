// Files made to end, hang or exhaust the viewer, run through the real program in both builds. Each
// case is one test per build: the viewer starts in the case's view, its keys step onto the damaged
// file, and then the viewer must still run, its logs must come to rest (no line per frame), its
// peak memory stay under the bound, ESC end it, with the expected exit code and no fault report on
// stderr. A case whose load writes large logs is run once more with ESC pressed while that load runs.
// Every wait is for what the viewer does (a line logged, frames drawn, its end); only a hang guard
// of minutes stops one that never comes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/hostile/HostileCase.h"
#include "tests/hostile/HostileTrees.h"
#include "tests/hostile/ViewerRun.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace qvhostile {
namespace {

// The sanitizer build holds freed blocks back (its quarantine, kept small here) and shadows what
// it allocates; an eighth for the shadow and the redzones of many small blocks make its factor 2.
constexpr int kQuarantineMiB = 32;
const BuildLimits kSanitizerBuild{"sanitizer", 2.0, int64_t{kQuarantineMiB} << 20};
const BuildLimits kOptimisedBuild{"optimised", 1.0, 0};

struct Param {
    HostileCase c;
    const BuildLimits* build;
};

void PrintTo(const Param& p, std::ostream* out) { *out << p.c.name << " in the " << p.build->name << " build"; }

std::string programOf(const BuildLimits& build) {
    return &build == &kSanitizerBuild ? QV_VIEWER_PROGRAM : QV_OPTIMISED_VIEWER_PROGRAM;
}

// Empty when the optimised viewer was built from this source tree after its last change; else why
// not. Without this a stale viewer from before a fix would run the optimised cases.
std::string optimisedViewerIsStale(const fs::path& program) {
    std::error_code error;
    const fs::path cache = program.parent_path() / "CMakeCache.txt";
    std::ifstream cacheFile(cache);
    std::string line, home;
    while (std::getline(cacheFile, line)) {
        const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        if (line.compare(0, key.size(), key) == 0) home = line.substr(key.size());
    }
    if (home.empty() || !fs::equivalent(home, QV_SOURCE_DIR, error))
        return "it was configured from " + (home.empty() ? std::string("an unknown tree") : home) + ", not " + QV_SOURCE_DIR;
    const fs::file_time_type built = fs::last_write_time(program, error);
    if (error) return "its time cannot be read";
    // The exporter's folder is no part of the viewer: a change there leaves the viewer as it was.
    const fs::path exporter = fs::path(QV_SOURCE_DIR) / "QV_initial_loader" / "Export";
    for (const char* folder : {"platform", "Kestrun", "QV_initial_loader", "cmake"}) {
        for (fs::recursive_directory_iterator it(fs::path(QV_SOURCE_DIR) / folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path() == exporter) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(error) && it->last_write_time(error) > built)
                return it->path().string() + " changed after it was built";
        }
    }
    return "";
}

std::string mib(int64_t bytes) {
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MiB";
    return text.str();
}

class HostileFiles : public ::testing::TestWithParam<Param> {};

TEST_P(HostileFiles, ViewerSurvives) {
    const HostileCase& c = GetParam().c;
    const BuildLimits& build = *GetParam().build;
    const std::string program = programOf(build);
    ASSERT_TRUE(fs::exists(program)) << "no " << build.name << " viewer at " << program
                                     << ": ./test.sh builds it (scripts/setup.sh, qv_build_release)";
    if (&build == &kOptimisedBuild) {
        static const std::string stale = optimisedViewerIsStale(program);
        ASSERT_EQ(stale, "") << "the optimised viewer at " << program << " is not this tree's: " << stale
                             << "; ./test.sh builds it (scripts/setup.sh, qv_build_release)";
    }
    ASSERT_TRUE(qvtest::xServer().ok());
    if (&build == &kSanitizerBuild) {
        const char* options = std::getenv("ASAN_OPTIONS");
        const std::string quarantine = "quarantine_size_mb=" + std::to_string(kQuarantineMiB);
        setenv("ASAN_OPTIONS", (options && *options ? std::string(options) + ":" : std::string()).append(quarantine).c_str(), 1);
    }
    qvtest::ScopedTempCwd cwd;

    // A damaged file read at start-up is measured against the same start without the damage.
    RunResult control;
    const bool atStart = c.keys.empty() && c.window;
    if (atStart) {
        const fs::path dir = cwd.path() / "control";
        HostileCase sound;
        ASSERT_TRUE(prepareRun(c, dir, false, sound)) << "the case's tree could not be written";
        control = runViewer(program, dir, sound, RunKind::Control, {});
        ASSERT_TRUE(control.failures.empty()) << "the control run without the damage failed:\n"
                                              << control.failures.front();
    }
    const fs::path dir = cwd.path() / "damaged";
    HostileCase damaged;
    ASSERT_TRUE(prepareRun(c, dir, true, damaged)) << "the case's tree could not be written";
    const int64_t bytes = treeBytes(dir / "data");
    const int64_t bound =
        static_cast<int64_t>(build.memoryFactor * static_cast<double>(memoryAllowance(bytes))) + build.memorySlackBytes;
    const RunResult run = runViewer(program, dir, damaged, RunKind::Keys, {bound, atStart ? control.peakKiB : 0});
    for (const std::string& failure : run.failures) ADD_FAILURE() << failure;
    // QV_HOSTILE_KEEP=<dir>: the run's logs and stderr are kept there to be looked at.
    if (const char* keep = std::getenv("QV_HOSTILE_KEEP")) {
        const fs::path into = fs::path(keep) / (std::string(c.name) + "_" + build.name);
        fs::create_directories(into);
        for (const char* file : {"Error.txt", "Data.txt", "Test.txt", "stderr.txt", "default.cfg"}) {
            std::error_code error;
            if (fs::is_regular_file(dir / file, error)) fs::copy_file(dir / file, into / file, fs::copy_options::overwrite_existing, error);
        }
    }

    if (c.logLimitBytes > 0) {
        const int64_t logged = run.loggedBytes - (atStart ? control.loggedBytes : 0);
        EXPECT_LE(logged, c.logLimitBytes) << "the load wrote " << logged
                                           << " bytes of log lines: a line repeated for every record of a table";
    }
    if (run.measured && c.window) {
        const int64_t before = atStart ? control.peakKiB : run.baselineKiB;
        const int64_t grown = (run.peakKiB - before) * 1024;
        std::cout << c.name << " (" << build.name << "): peak " << mib(run.peakKiB * 1024) << ", "
                  << (atStart ? "the control's peak " : "before the keys ") << mib(before * 1024) << ", grown "
                  << mib(grown) << " of " << mib(bound) << " for " << mib(bytes) << " of files; " << run.loggedBytes
                  << " bytes of log";
        if (!atStart) std::cout << ", at rest " << run.framesToRest << " frames seen after the last key's step began";
        std::cout << "\n";
        EXPECT_LE(grown, bound) << "the load of " << mib(bytes) << " of files added " << mib(grown)
                                << " of resident memory";
    }
    // On the same tree (thousands of directories cost more to write and delete than to load), its
    // logs growing on from the first run's.
    if (c.escapeDuringLoad) {
        for (const std::string& failure : runViewer(program, dir, damaged, RunKind::EscapeDuringLoad, {bound, 0}).failures)
            ADD_FAILURE() << "ESC during the load of step " << c.escapeDuringLoad->step << ": " << failure;
    }
}

std::vector<Param> everyCaseInBothBuilds() {
    std::vector<Param> params;
    for (const HostileCase& c : allCases()) {
        params.push_back({c, &kSanitizerBuild});
        params.push_back({c, &kOptimisedBuild});
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, ::testing::ValuesIn(everyCaseInBothBuilds()),
                         [](const ::testing::TestParamInfo<Param>& testInfo) {
                             return std::string(testInfo.param.c.name) + "_" + testInfo.param.build->name;
                         });

} // namespace
} // namespace qvhostile
