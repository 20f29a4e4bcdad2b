#pragma once
// Helpers for driving the viewer as a person would: a private X server per test program (so no
// other test's key presses reach it), real key and pointer events through XTest, and the viewer
// program run in a directory of its own.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/FakeInput.h"

// Not included here: X11's macros, which some includers bring in first, break gtest's header.
namespace testing {
class AssertionResult;
}

namespace qvviewertest {

// Starts Xvfb on a display of its own with one screen of the given size (1024 x 768 unless
// named, as "1366x768") and points DISPLAY at it; the server ends with the test program.
class PrivateXServer {
public:
    explicit PrivateXServer(const std::string& screen = "1024x768");
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    bool ok() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
};

struct ViewerExit {
    bool exited = false;  // false: it had to be killed, or a signal ended it
    int code = -1;
    int signal = 0;       // the signal that ended it on its own (SIGABRT, SIGSEGV, ...)
    std::string errorOutput;
};

// The first report in stderr of a sanitizer, the C++ runtime or the C library stopping the
// program, or null.
const char* faultReportIn(const std::string& errorOutput);

// Success when the viewer ended by itself with the exit code and its stderr holds no fault
// report; else what went wrong, with its stderr.
testing::AssertionResult endedWith(const ViewerExit& end, int code);

// The viewer program, started in dir with stdinText as its whole standard input.
class ViewerProcess {
public:
    ViewerProcess(const std::filesystem::path& dir, const std::string& stdinText);
    // Another build of the viewer (the optimised one).
    ViewerProcess(const std::filesystem::path& dir, const std::string& stdinText, const std::string& program);
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    // Waits until the file in the viewer's directory contains text.
    bool waitForLog(const char* file, const std::string& text, std::chrono::milliseconds timeout) const;
    // Waits for the end (killing it after the timeout).
    ViewerExit wait(std::chrono::milliseconds timeout);
    // The process while it runs; -1 once waited for.
    pid_t pid() const { return pid_; }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

// A default.cfg for the tests' X server: 1024 x 768 full screen, the given data directory for
// every edition, and extra lines.
std::string testConfig(const std::filesystem::path& dataDir, const std::string& extraLines);

} // namespace qvviewertest
