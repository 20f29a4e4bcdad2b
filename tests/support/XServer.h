#pragma once
// A private X server per test program, so no other test's key presses reach its windows.
#include <sys/types.h>

#include <string>

namespace qvtest {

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

// The program's one server of the default screen, started by the first call: a second server
// would wait on the first one's start lock.
PrivateXServer& xServer();

} // namespace qvtest
