#pragma once
// One hostile-file case: a data tree the writers make, the damage done to it, the view the viewer
// starts in and the keys that step onto the damaged file. The runner (ViewerRun.h) checks the
// same things for every case; a case only says what differs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvhostile {

// A key held until the viewer logs `marker` once more in Error.txt (the step it asks for ran).
struct KeyStep {
    unsigned long keysym;
    std::string marker;
};

struct HostileCase {
    const char* name = nullptr;
    // Writes the tree under data (qv2/, qv3/, qv4/ as the case needs) and, when damaged is set, the
    // damage; the undamaged tree is the control a start-up case's memory is measured against.
    // The run directory (where default.cfg and the logs are) is data's parent. False when a file
    // could not be written.
    bool (*write)(const std::filesystem::path& data, bool damaged) = nullptr;
    // Lines added to the tests' default.cfg.
    std::string config = {};
    // Pressed one after another once the start has settled. None: the damaged file is read at
    // start-up.
    std::vector<KeyStep> keys = {};
    // Expected in Error.txt at the end (the damaged file's own refusal line), when not empty.
    std::string expectedLog = {};
    // Never in Error.txt (a value that must not be reached).
    std::vector<std::string> forbiddenLog = {};
    // The most the logs may grow while the keys' loads run; 0: no bound (the file's own error lines
    // and traces are expected). For a load that repeats a line per record of a large table.
    int64_t logLimitBytes = 0;
    // A load long enough to be interrupted: the key step (its index in keys) whose marker is logged
    // as it begins, and the line it logs as it ends. A run of its own taps ESC as soon as the step
    // is logged; the viewer must end once that load's frame is over (the end line logged), with the
    // case's exit code and no fault report. For a load that writes large logs.
    struct EscapeDuringLoad {
        size_t step = 0;
        std::string endMarker;
    };
    std::optional<EscapeDuringLoad> escapeDuringLoad = {};
    // The viewer's stack limit, when not 0 (a search that calls itself per directory runs out of
    // a small one; a loop needs none of it).
    int64_t stackLimitBytes = 0;
    // The viewer's standard input (the answers of its message boxes).
    std::string input = {};
    // False for a case in which the viewer must end before it opens its window.
    bool window = true;
    int exitCode = 0;
};

// The cases of each area, in table order.
std::vector<HostileCase> edition2Cases();
std::vector<HostileCase> edition3Cases();
std::vector<HostileCase> edition4Cases();
std::vector<HostileCase> fileKindCases();

std::vector<HostileCase> allCases();

} // namespace qvhostile
