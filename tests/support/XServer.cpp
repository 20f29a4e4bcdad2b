#include "tests/support/XServer.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace qvtest {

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

PrivateXServer& xServer() {
    static PrivateXServer server;
    return server;
}

} // namespace qvtest
