#include "tests/hostile/ViewerRun.h"

#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "tests/support/FakeInput.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/x_keys/LogWatch.h"

namespace qvhostile {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int64_t kMiB = 1024 * 1024;
const char* const kLogs[] = {"Error.txt", "Data.txt", "Test.txt"};

using LogSizes = std::array<int64_t, 3>;

LogSizes logSizes(const fs::path& dir) {
    LogSizes sizes{};
    for (size_t i = 0; i < sizes.size(); ++i) {
        struct stat info {};
        sizes[i] = stat((dir / kLogs[i]).c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
    }
    return sizes;
}

int64_t grownBy(const LogSizes& before, const LogSizes& after) {
    int64_t grown = 0;
    for (size_t i = 0; i < before.size(); ++i) grown += after[i] - before[i];
    return grown;
}

// The kiB of a /proc/<pid>/status line ("VmHWM:", "VmRSS:"); -1 once the process is gone.
int64_t statusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size()));
    return -1;
}

// Sets the peak resident size back to the current one, so that a peak read later is the load's.
bool resetPeak(pid_t pid) {
    std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}


// The viewer started with the case's stack limit; the test program's own is back afterwards.
qvviewertest::ViewerProcess launch(const std::string& program, const fs::path& dir, const HostileCase& c) {
    struct StackLimit {
        rlimit saved{};
        explicit StackLimit(int64_t bytes) {
            getrlimit(RLIMIT_STACK, &saved);
            if (bytes <= 0) return;
            rlimit lower = saved;
            lower.rlim_cur = static_cast<rlim_t>(bytes);
            setrlimit(RLIMIT_STACK, &lower);
        }
        ~StackLimit() { setrlimit(RLIMIT_STACK, &saved); }
    } limit(c.stackLimitBytes);
    return qvviewertest::ViewerProcess(dir, c.input, program);
}

// The logs are at rest when they have not grown over this many frames seen drawn, and over no less
// than this span of the clock the viewer reads too: four key polls at the default rate, so a line
// that a poll writes falls into it however fast the frames run. A frame that writes to them fails
// the case once this many of the frames seen drawn wrote.
constexpr int kQuietFrames = 20;
constexpr auto kQuietSpan = 1s;
constexpr int kWritingFrames = 100;

class Run {
public:
    Run(const std::string& program, const fs::path& dir, const HostileCase& c, const MemoryBound& bound)
        : dir_(dir), case_(c), bound_(bound), viewer_(launch(program, dir, c)) {}

    RunResult result;

    void fail(const std::string& text) { result.failures.push_back(text); }

    // Stops a viewer whose resident size has grown past the bound (a sample; the peak is read at the
    // end). False once it is stopped.
    bool withinMemory() {
        if (stoppedForMemory_ || bound_.bytes <= 0) return !stoppedForMemory_;
        const int64_t base = bound_.baselineKiB > 0 ? bound_.baselineKiB : result.baselineKiB;
        const int64_t rss = statusKiB(viewer_.pid(), "VmRSS:");
        if (base <= 0 || rss < 0 || (rss - base) * 1024 <= bound_.bytes) return true;
        measurePeak();
        kill(viewer_.pid(), SIGKILL);
        stoppedForMemory_ = true;
        fail("the viewer grew by " + std::to_string((rss - base) / 1024) + " MiB, past the bound of " +
             std::to_string(bound_.bytes >> 20) + " MiB: stopped there");
        return false;
    }

    bool waitForWindow() {
        const auto guard = Clock::now() + kCaseHangGuard;
        while (Clock::now() < guard) {
            if (input_.windowShown()) return true;
            if (!viewer_.running()) return false;
            std::this_thread::sleep_for(10ms);
        }
        fail(qvviewertest::hangGuardFailure("no window was shown", kCaseHangGuard));
        return false;
    }

    // Waits until no log has grown over kQuietFrames frames in a row and kQuietSpan: the load is
    // done, no frame writes to the logs and the viewer still draws. Only a frame that does not come
    // is waited for until the hang guard.
    bool settle(const char* after) {
        qvviewertest::ScreenFrames screen(input_);
        LogSizes last = logSizes(dir_);
        int quietFrames = 0, writingFrames = 0;
        int64_t frames = 0;
        auto quietSince = Clock::now(), lastFrame = Clock::now();
        for (int polls = 0;; ++polls) {
            if (polls % 20 == 0 && (!viewer_.running() || !withinMemory())) return false;
            if (!screen.changed()) {
                if (Clock::now() - lastFrame > kCaseHangGuard) {
                    fail(qvviewertest::hangGuardFailure(std::string("no frame was drawn ") + after + " (" +
                                                            std::to_string(frames) + " frames before)",
                                                        kCaseHangGuard) +
                         ": the viewer does not answer");
                    return false;
                }
                std::this_thread::sleep_for(2ms);
                continue;
            }
            lastFrame = Clock::now();
            ++frames;
            const LogSizes sizes = logSizes(dir_);
            if (sizes == last) {
                if (++quietFrames >= kQuietFrames && Clock::now() - quietSince >= kQuietSpan) break;
                continue;
            }
            const int64_t grown = grownBy(last, sizes);
            last = sizes;
            quietFrames = 0;
            quietSince = Clock::now();
            if (++writingFrames >= kWritingFrames) {
                std::ostringstream text;
                text << "the logs grew in " << writingFrames << " of the " << frames << " frames drawn " << after
                     << " (by " << grown << " bytes in the last; Error.txt " << last[0] << ", Data.txt " << last[1]
                     << ", Test.txt " << last[2] << " bytes): a frame writes to them";
                fail(text.str());
                return false;
            }
        }
        settledAfterFrames_ = frames;
        return true;
    }

    // Holds the step's key until its marker is logged once more (looked for every few milliseconds:
    // the key is up again long before the throttle lets it act a second time).
    bool pressUntilLogged(const KeyStep& step) {
        LogWatch watch((dir_ / "Error.txt").string(), step.marker);
        const long before = watch.count();
        input_.press(step.keysym);
        const auto guard = Clock::now() + kCaseHangGuard;
        bool seen = false;
        for (int polls = 0; !seen && Clock::now() < guard; ++polls) {
            std::this_thread::sleep_for(2ms);
            seen = watch.count() > before;
            if (polls % 50 == 49 && (!viewer_.running() || !withinMemory())) break;
        }
        input_.release(step.keysym);
        if (!seen && viewer_.running()) {
            fail(qvviewertest::hangGuardFailure(std::string("key ") + XKeysymToString(step.keysym) + " held, \"" +
                                                    step.marker + "\" was not logged",
                                                kCaseHangGuard));
        }
        return seen;
    }

    void measurePeak() {
        const int64_t peak = statusKiB(viewer_.pid(), "VmHWM:");
        if (peak < 0) return;
        result.peakKiB = peak;
        result.measured = true;
    }

    void endWithEscape() {
        if (viewer_.running()) input_.tap(XK_Escape);
        checkEnd(viewer_.wait(kCaseHangGuard), true);
    }

    void checkEnd(const qvviewertest::ViewerExit& end, bool afterEscape) {
        if (stoppedForMemory_) return;
        if (end.signal != 0) {
            fail("the viewer was ended by signal " + std::to_string(end.signal) + " (" + strsignal(end.signal) + ")");
        } else if (!end.exited) {
            fail(qvviewertest::hangGuardFailure(afterEscape ? "ESC did not end the viewer" : "the viewer did not end",
                                                kCaseHangGuard));
        } else if (end.code != case_.exitCode) {
            fail("exit code " + std::to_string(end.code) + ", expected " + std::to_string(case_.exitCode));
        }
        if (const char* report = qvviewertest::faultReportIn(end.errorOutput)) {
            const size_t at = end.errorOutput.find(report);
            fail(std::string("stderr holds a fault report (\"") + report + "\"):\n" +
                 end.errorOutput.substr(at > 200 ? at - 200 : 0, 3000));
        }
    }

    void run(RunKind kind) {
        if (!input_.ok()) {
            fail("no X display with XTest");
            return;
        }
        if (!case_.window) {
            // The viewer must end on its own, before any window, without hanging.
            checkEnd(viewer_.wait(kCaseHangGuard), false);
            if (input_.windowShown()) fail("a window was shown");
            return;
        }
        if (!waitForWindow() || !settle("after the window appeared")) return finishEarly();
        if (kind == RunKind::EscapeDuringLoad) return escapeDuringLoad();
        const bool atStart = kind == RunKind::Control || case_.keys.empty();
        if (!atStart) {
            result.baselineKiB = statusKiB(viewer_.pid(), "VmRSS:");
            if (!resetPeak(viewer_.pid())) fail("cannot reset the peak resident size in /proc");
            const LogSizes before = logSizes(dir_);
            for (const KeyStep& step : case_.keys)
                if (!pressUntilLogged(step)) return finishEarly();
            if (!settle("after the last key's step began")) return finishEarly();
            result.framesToRest = settledAfterFrames_;
            result.loggedBytes = grownBy(before, logSizes(dir_));
        } else {
            result.loggedBytes = grownBy(LogSizes{}, logSizes(dir_));
        }
        measurePeak();
        if (kind == RunKind::Keys) checkLogTexts();
        endWithEscape();
    }

    // The keys up to the long load's, ESC tapped the moment that load has begun: the viewer reads it
    // once the load's frame is over, and ends. The load ran on after ESC when its end line lies
    // past the size Error.txt had then.
    void escapeDuringLoad() {
        const HostileCase::EscapeDuringLoad& load = *case_.escapeDuringLoad;
        result.baselineKiB = statusKiB(viewer_.pid(), "VmRSS:");
        for (size_t i = 0; i < load.step; ++i)
            if (!pressUntilLogged(case_.keys[i])) return finishEarly();
        const int64_t before = logSizes(dir_)[0];
        if (!pressUntilLogged(case_.keys[load.step])) return finishEarly();
        input_.tap(XK_Escape);
        const int64_t atEscape = logSizes(dir_)[0];
        checkEnd(viewer_.wait(kCaseHangGuard), true);
        const std::string logged = qvtest::readFile(dir_ / "Error.txt").substr(static_cast<size_t>(before));
        const size_t end = logged.find(load.endMarker);
        if (end == std::string::npos)
            fail("the viewer ended before the load's end was logged (\"" + load.endMarker + "\")");
        else if (before + static_cast<int64_t>(end + load.endMarker.size()) <= atEscape)
            fail("the load had ended before ESC was pressed (\"" + load.endMarker +
                 "\" logged): it is too short to be interrupted");
    }

    void checkLogTexts() {
        const std::string log = qvtest::errorLog(dir_);
        if (!case_.expectedLog.empty() && log.find(case_.expectedLog) == std::string::npos)
            fail("Error.txt does not hold \"" + case_.expectedLog + "\"");
        for (const std::string& text : case_.forbiddenLog) {
            const size_t at = log.find(text);
            if (at != std::string::npos) {
                const size_t line = log.rfind('\n', at);
                const size_t start = line == std::string::npos ? 0 : line + 1;
                fail("Error.txt holds \"" + text + "\": " + log.substr(start, log.find('\n', at) - start));
            }
        }
    }

    void finishEarly() {
        measurePeak();
        if (viewer_.running()) {
            endWithEscape();
            return;
        }
        // A viewer with a window ends only at ESC: one that left by itself, even with code 0,
        // stopped answering its keys.
        checkEnd(viewer_.wait(kCaseHangGuard), false);
        if (!stoppedForMemory_) fail("the viewer ended by itself before ESC");
    }

private:
    fs::path dir_;
    const HostileCase& case_;
    MemoryBound bound_;
    bool stoppedForMemory_ = false;
    int64_t settledAfterFrames_ = 0;
    qvtest::FakeInput input_;
    qvviewertest::ViewerProcess viewer_;
};

} // namespace

int64_t memoryAllowance(int64_t bytes) {
    const int64_t rule = bytes > (int64_t{1} << 40) ? int64_t{1} << 60 : 16 * bytes + 64 * kMiB;
    return rule < 1024 * kMiB ? rule : 1024 * kMiB;
}

int64_t treeBytes(const fs::path& root) {
    // A copy is told by its size and the bytes at its start and end (a sparse file is not read).
    std::set<std::pair<int64_t, std::string>> seen;
    int64_t bytes = 0;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        const int64_t size = static_cast<int64_t>(it->file_size(error));
        std::ifstream in(it->path(), std::ios::binary);
        std::string ends(8192, '\0');
        in.read(ends.data(), 4096);
        in.clear();
        in.seekg(size > 4096 ? size - 4096 : 0);
        in.read(ends.data() + 4096, 4096);
        if (seen.insert({size, ends}).second) bytes += size;
    }
    return bytes;
}

RunResult runViewer(const std::string& program, const fs::path& dir, const HostileCase& c, RunKind kind,
                    const MemoryBound& bound) {
    Run run(program, dir, c, bound);
    run.run(kind);
    return run.result;
}

} // namespace qvhostile
