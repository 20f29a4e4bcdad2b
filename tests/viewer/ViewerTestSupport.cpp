#include "tests/viewer/ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/TempDir.h"
#include "tools/x_keys/LogWatch.h"

namespace qvviewertest {

const char* viewerProgram() { return QV_VIEWER_PROGRAM; }

ViewerProcess::ViewerProcess(const std::filesystem::path& dir, const std::string& stdinText)
    : ViewerProcess(dir, stdinText, QV_VIEWER_PROGRAM) {}

ViewerProcess::ViewerProcess(const std::filesystem::path& dir, const std::string& stdinText,
                             const std::string& program)
    : ViewerProcess(dir, stdinText, program, {}) {}

ViewerProcess::ViewerProcess(const std::filesystem::path& dir, const std::string& stdinText,
                             const std::string& program, const std::vector<std::string>& arguments)
    : dir_(dir) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string input = (dir / "stdin.txt").string();
    qvtest::writeFile(input, stdinText);
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int in = open("stdin.txt", O_RDONLY);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

ViewerProcess::~ViewerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void ViewerProcess::ended(int status) {
    end_.exited = WIFEXITED(status);
    end_.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    pid_ = -1;
}

bool ViewerProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    ended(status);
    return false;
}

testing::AssertionResult ViewerProcess::waitForLog(const char* file, const std::string& text) {
    LogWatch watch((dir_ / file).string(), text);
    const auto guard = std::chrono::steady_clock::now() + kHangGuard;
    while (watch.count() == 0) {
        if (!running()) {
            // What it wrote on its way out counts.
            if (watch.count() > 0) break;
            return testing::AssertionFailure() << "the viewer ended before \"" << text << "\" was logged in " << file
                                               << "; stderr:\n" << qvtest::readFile(dir_ / "stderr.txt");
        }
        if (std::chrono::steady_clock::now() > guard)
            return testing::AssertionFailure() << hangGuardFailure("\"" + text + "\" was not logged in " + file);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return testing::AssertionSuccess();
}

ViewerExit ViewerProcess::wait(std::chrono::minutes guard) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            end_ = ViewerExit{};
            end_.hangGuard = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ViewerExit result = end_;
    result.errorOutput = qvtest::readFile(dir_ / "stderr.txt");
    result.output = qvtest::readFile(dir_ / "stdout.txt");
    return result;
}

std::string hangGuardFailure(const std::string& didNotHappen, std::chrono::minutes guard) {
    return "hang guard: " + didNotHappen + " within " + std::to_string(guard.count()) + " min";
}

ScreenFrames::ScreenFrames(const qvtest::FakeInput& input) : input_(input), last_(rows()) {}

unsigned long long ScreenFrames::rows() const { return input_.regionChecksum(0, 30, 300, 50); }

bool ScreenFrames::changed() {
    const unsigned long long now = rows();
    if (now == last_) return false;
    last_ = now;
    return true;
}

testing::AssertionResult waitForFrames(const qvtest::FakeInput& input, ViewerProcess& viewer, int frames) {
    ScreenFrames screen(input);
    const auto guard = std::chrono::steady_clock::now() + kHangGuard;
    for (int seen = 0; seen < frames;) {
        if (!viewer.running()) return testing::AssertionFailure() << "the viewer ended after " << seen << " of " << frames << " frames";
        if (std::chrono::steady_clock::now() > guard)
            return testing::AssertionFailure() << hangGuardFailure(std::to_string(frames) + " frames were not drawn");
        if (screen.changed()) ++seen;
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return testing::AssertionSuccess();
}

namespace {

std::string keyNames(const std::vector<unsigned long>& keys) {
    std::string names;
    for (unsigned long key : keys) {
        if (!names.empty()) names += '+';
        names += XKeysymToString(key);
    }
    return names;
}

// Lets the keys go and waits for three frames: the first may have begun while they were down,
// the later ones read them up.
testing::AssertionResult releaseAndDraw(qvtest::FakeInput& input, ViewerProcess& viewer,
                                        const std::vector<unsigned long>& keys) {
    for (unsigned long key : keys) input.release(key);
    return waitForFrames(input, viewer, 3);
}

} // namespace

testing::AssertionResult pressUntil(qvtest::FakeInput& input, ViewerProcess& viewer,
                                    const std::vector<unsigned long>& keys, const std::function<bool()>& done,
                                    const std::string& awaited) {
    for (unsigned long key : keys) input.press(key);
    const auto guard = std::chrono::steady_clock::now() + kHangGuard;
    while (!done()) {
        if (!viewer.running() || std::chrono::steady_clock::now() > guard) {
            for (unsigned long key : keys) input.release(key);
            if (done()) break;
            const std::string what = keyNames(keys) + " held: " + awaited + " did not come";
            if (viewer.running()) return testing::AssertionFailure() << hangGuardFailure(what);
            return testing::AssertionFailure() << what << " before the viewer ended";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return releaseAndDraw(input, viewer, keys);
}

testing::AssertionResult holdThroughPoll(qvtest::FakeInput& input, ViewerProcess& viewer,
                                         const std::vector<unsigned long>& keys, std::chrono::milliseconds period) {
    for (unsigned long key : keys) input.press(key);
    std::this_thread::sleep_for(period);
    testing::AssertionResult drawn = waitForFrames(input, viewer, 2);
    if (!drawn) {
        for (unsigned long key : keys) input.release(key);
        return drawn;
    }
    return releaseAndDraw(input, viewer, keys);
}

const char* faultReportIn(const std::string& errorOutput) {
    static const char* const kFaultReports[] = {"AddressSanitizer", "UndefinedBehaviorSanitizer", "LeakSanitizer",
                                                "runtime error",    "terminate called",           "std::bad_alloc",
                                                "Assertion",        "stack smashing",             "double free"};
    for (const char* report : kFaultReports)
        if (errorOutput.find(report) != std::string::npos) return report;
    return nullptr;
}

testing::AssertionResult endedWith(const ViewerExit& end, int code) {
    if (end.hangGuard)
        return testing::AssertionFailure() << hangGuardFailure("the viewer did not end") << "; stderr:\n" << end.errorOutput;
    if (!end.exited) return testing::AssertionFailure() << "the viewer did not end by itself; stderr:\n" << end.errorOutput;
    if (end.code != code) {
        return testing::AssertionFailure() << "exit code " << end.code << ", not " << code << "; stderr:\n" << end.errorOutput;
    }
    if (const char* report = faultReportIn(end.errorOutput))
        return testing::AssertionFailure() << "a fault report (\"" << report << "\") on stderr:\n" << end.errorOutput;
    return testing::AssertionSuccess();
}

std::string testConfig(const std::filesystem::path& dataDir, const std::string& extraLines) {
    const std::string dir = dataDir.string() + "/";
    return "d_dispmode 2\nd_fullscreen 1\nd_refresh 60\nd_colordepth 32\n"
           "o_qv2_data_dir " + dir + "\no_qv3_data_dir " + dir + "\no_qv4_data_dir " + dir + "\n" + extraLines;
}

} // namespace qvviewertest
