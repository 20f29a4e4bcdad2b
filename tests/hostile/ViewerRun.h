#pragma once
// One run of the real viewer program on a case's tree, on the private X server of the test
// program: what every case is checked for, measured from outside the process.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/hostile/HostileCase.h"

namespace qvhostile {

// The two builds differ in how much their own memory costs and in how fast they run.
struct BuildLimits {
    const char* name;
    // Peak memory a load may add over the allowance of the rule (ASan's shadow and redzones).
    double memoryFactor;
    int64_t memorySlackBytes;
    // Start-up to the first frame, a key's step, the logs coming to rest after a load, and the time
    // a load may hold the frame loop (no key is answered meanwhile).
    int startSeconds;
    int keySeconds;
    int settleSeconds;
    int loadSeconds;
    // ESC to the end of the process (the sanitizer build checks for leaks on its way out).
    int escSeconds;
};

struct RunResult {
    std::vector<std::string> failures;
    // Resident memory before the damaged file was read and the peak after (kiB); for a start-up
    // case the peak of the whole run.
    int64_t baselineKiB = 0;
    int64_t peakKiB = 0;
    bool measured = false;
    // Log bytes the keys' loads wrote (for a start-up case: all the start wrote), and how long after
    // the first key (or the window) the logs stopped growing while frames ran again.
    int64_t loggedBytes = 0;
    int64_t loadMs = 0;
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

// Runs program in dir (default.cfg and data/ written) as the case says. startOnly: a control run,
// to the first frames and ESC.
RunResult runViewer(const std::string& program, const std::filesystem::path& dir, const HostileCase& c,
                    const BuildLimits& limits, bool startOnly, const MemoryBound& bound);

} // namespace qvhostile
