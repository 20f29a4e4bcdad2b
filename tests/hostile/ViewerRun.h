#pragma once
// One run of the real viewer program on a case's tree, on the private X server of the test
// program: what every case is checked for, measured from outside the process.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/hostile/HostileCase.h"

namespace qvhostile {

// The two builds differ in how much their own memory costs.
struct BuildLimits {
    const char* name;
    // Peak memory a load may add over the allowance of the rule (ASan's shadow and redzones).
    double memoryFactor;
    int64_t memorySlackBytes;
};

// No wait on the viewer of a case gives up sooner: a guard against a hang, longer than the
// viewer tests' own, since a case's load may write a hundred megabytes of log lines on a machine
// that runs much else (CTest's TIMEOUT of a case is longer still).
constexpr std::chrono::minutes kCaseHangGuard{20};

struct RunResult {
    std::vector<std::string> failures;
    // Resident memory before the damaged file was read and the peak after (kiB); for a start-up
    // case the peak of the whole run.
    int64_t baselineKiB = 0;
    int64_t peakKiB = 0;
    bool measured = false;
    // Log bytes the keys' loads wrote (for a start-up case: all the start wrote), and the frames
    // seen drawn after the last key's step began until the logs were at rest.
    int64_t loggedBytes = 0;
    int64_t framesToRest = 0;
};

// The heap a load of files of `bytes` bytes may add: 16 x S + 64 MiB, never more than 1 GiB
// (a sparse file is terabytes "there" and must cost no gigabytes).
int64_t memoryAllowance(int64_t bytes);
// Bytes in the regular files of a tree (their apparent sizes: holes count); identical copies of a
// file count once, as only one of them is loaded at a time.
int64_t treeBytes(const std::filesystem::path& root);

// What a run is measured against: the memory a load may add, and what it is added to (0: the
// resident size just before the keys; a start-up case passes its control run's peak). A viewer
// that grows past the bound is stopped there: the test has failed, and the machine is shared.
struct MemoryBound {
    int64_t bytes = 0;
    int64_t baselineKiB = 0;
};

enum class RunKind {
    Control,            // to the first frames and ESC
    Keys,               // the case's keys, the logs at rest, the memory measured, then ESC
    EscapeDuringLoad,   // ESC tapped while the load of the case's escapeDuringLoad step runs
};

// Runs program in dir (default.cfg and data/ written) as the case says.
RunResult runViewer(const std::string& program, const std::filesystem::path& dir, const HostileCase& c, RunKind kind,
                    const MemoryBound& bound);

} // namespace qvhostile
