#pragma once
// Helpers for driving the viewer as a person would: a private X server per test program (so no
// other test's key presses reach it), real key and pointer events through XTest, and the viewer
// program run in a directory of its own.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/FakeInput.h"
#include "tests/support/XServer.h"

// Not included here: X11's macros, which some includers bring in first, break gtest's header.
namespace testing {
class AssertionResult;
}

namespace qvviewertest {

// No wait on the viewer gives up sooner than this: a guard against a hang, so long that no busy
// machine reaches it. What the tests decide on is what they count (log lines, frames drawn).
constexpr std::chrono::minutes kHangGuard{5};
// "hang guard: <what did not happen> within 5 min" (or the guard's minutes).
std::string hangGuardFailure(const std::string& didNotHappen, std::chrono::minutes guard = kHangGuard);

using qvtest::PrivateXServer;
using qvtest::xServer;

struct ViewerExit {
    bool exited = false;  // false: it had to be killed, or a signal ended it
    bool hangGuard = false;  // killed at the hang guard
    int code = -1;
    int signal = 0;       // the signal that ended it on its own (SIGABRT, SIGSEGV, ...)
    std::string errorOutput;
    std::string output;  // its stdout
};

// The first report in stderr of a sanitizer, the C++ runtime or the C library stopping the
// program, or null.
const char* faultReportIn(const std::string& errorOutput);

// Success when the viewer ended by itself with the exit code and its stderr holds no fault
// report; else what went wrong, with its stderr.
testing::AssertionResult endedWith(const ViewerExit& end, int code);

// The sanitizer build's viewer program.
const char* viewerProgram();

// The viewer program, started in dir with stdinText as its whole standard input.
class ViewerProcess {
public:
    ViewerProcess(const std::filesystem::path& dir, const std::string& stdinText);
    // Another build of the viewer (the optimised one).
    ViewerProcess(const std::filesystem::path& dir, const std::string& stdinText, const std::string& program);
    // With arguments after the program's name.
    ViewerProcess(const std::filesystem::path& dir, const std::string& stdinText, const std::string& program,
                  const std::vector<std::string>& arguments);
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    // Waits until the file in the viewer's directory contains text; fails when the viewer ends
    // first, and at the hang guard.
    testing::AssertionResult waitForLog(const char* file, const std::string& text);
    // Waits for the end (killing it at the hang guard).
    ViewerExit wait(std::chrono::minutes guard = kHangGuard);
    // False once the process has ended (its end is kept for wait()).
    bool running();
    // The process while it runs; -1 once it has ended.
    pid_t pid() const { return pid_; }

private:
    void ended(int status);

    std::filesystem::path dir_;
    pid_t pid_ = -1;
    ViewerExit end_;
};

// The frames the viewer draws, as the screen shows them: the overlay's frame-rate line ("FPS ...",
// at the top left of the 1024 x 768 window) is written anew every frame, so the picture of its rows
// changes while frames run and stands still while one frame (a load) holds the loop. One change
// seen is one frame or more: what is counted is a lower bound of the frames drawn.
class ScreenFrames {
public:
    explicit ScreenFrames(const qvtest::FakeInput& input);
    // Looks once: true when the rows changed since the last look.
    bool changed();

private:
    unsigned long long rows() const;

    const qvtest::FakeInput& input_;
    unsigned long long last_;
};

// Waits until `frames` more frames have been drawn; fails when the viewer ends first, and at the
// hang guard.
testing::AssertionResult waitForFrames(const qvtest::FakeInput& input, ViewerProcess& viewer, int frames);

// One press of the keys: held until done() (looked at every few milliseconds, so they are up again
// long before a throttle period lets them act a second time), let go, and then three frames more,
// so that whatever else the press did is in the logs. Fails, naming `awaited`, when the viewer ends
// first, and at the hang guard.
testing::AssertionResult pressUntil(qvtest::FakeInput& input, ViewerProcess& viewer,
                                    const std::vector<unsigned long>& keys, const std::function<bool()>& done,
                                    const std::string& awaited);
// A press that is to do nothing: held through one throttle period of the viewer's clock (the same
// monotonic clock) and two frames more, so that the viewer read the keys at least once while they
// were down; then as above.
testing::AssertionResult holdThroughPoll(qvtest::FakeInput& input, ViewerProcess& viewer,
                                         const std::vector<unsigned long>& keys, std::chrono::milliseconds period);

// A default.cfg for the tests' X server: 1024 x 768 full screen, the given data directory for
// every edition, and extra lines.
std::string testConfig(const std::filesystem::path& dataDir, const std::string& extraLines);

} // namespace qvviewertest
