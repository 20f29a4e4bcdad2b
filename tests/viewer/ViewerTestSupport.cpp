#include "tests/viewer/ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/TempDir.h"
#include "tools/x_keys/LogWatch.h"

namespace qvviewertest {

namespace {

// Reads what arrives on fd within the timeout; empty when nothing does.
std::string readWithin(int fd, int timeoutMs) {
    std::string text;
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, timeoutMs) > 0 && (ready.revents & POLLIN)) {
        char buffer[64];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
        timeoutMs = 0;
    }
    return text;
}

// The last display number in what the server wrote (it writes again when it had to move on).
std::string lastDisplayNumber(const std::string& written) {
    std::string last, current;
    for (char c : written) {
        if (c >= '0' && c <= '9') {
            current += c;
        } else {
            if (!current.empty()) last = current;
            current.clear();
        }
    }
    return current.empty() ? last : current;
}

} // namespace

PrivateXServer::PrivateXServer(const std::string& screen) {
    // The GL driver draws on this thread alone: the leak check at exit cannot stop its worker
    // threads reliably.
    setenv("LP_NUM_THREADS", "0", 1);
    // Servers that start at the same moment can race for a display number: start one at a time.
    // Not inherited: a server holding it would keep every other test program waiting.
    int lock = open("/tmp/qv-viewer-test-xvfb.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock >= 0) flock(lock, LOCK_EX);
    const std::string depth = screen + "x24";
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
        int fds[2];
        if (pipe(fds) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            // The server ends with the test program.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const char* log = getenv("QV_XVFB_LOG");
            int out = open(log != nullptr ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(out, 1);
            dup2(out, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", depth.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string written = readWithin(fds[0], 10000);
        written += readWithin(fds[0], 500);
        const std::string number = lastDisplayNumber(written);
        const std::string display = ":" + number;
        Display* probe = number.empty() ? nullptr : XOpenDisplay(display.c_str());
        if (probe != nullptr && waitpid(pid, nullptr, WNOHANG) == 0) {
            XCloseDisplay(probe);
            setenv("DISPLAY", display.c_str(), 1);
            pid_ = pid;
            pipe_ = fds[0];   // kept open: a later write of the server must not fail
            break;
        }
        if (probe != nullptr) XCloseDisplay(probe);
        close(fds[0]);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    if (lock >= 0) close(lock);
}

PrivateXServer::~PrivateXServer() = default;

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
