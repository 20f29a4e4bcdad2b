#include "tests/log/FailingWrites.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kUnsupportedExit = 3;

// This thread's write calls go to a listener, which decides each one; -1 when the kernel cannot.
int installListener() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
    return static_cast<int>(syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
}

// Answers the listener's write calls in order: the numbered ones fail, the others run.
void answerWrites(const std::atomic<int>& listener, const std::vector<int>& failing) {
    int fd;
    while ((fd = listener.load()) == -1) std::this_thread::yield();
    if (fd < 0) return;
    for (int call = 1;; ++call) {
        seccomp_notif request;
        std::memset(&request, 0, sizeof request);
        if (ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
            if (errno != EINTR) return;
            --call;
            continue;
        }
        seccomp_notif_resp response;
        std::memset(&response, 0, sizeof response);
        response.id = request.id;
        if (std::find(failing.begin(), failing.end(), call) != failing.end()) response.error = -ENOSPC;
        else response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &response);
    }
}

} // namespace

FailingWritesOutcome runWithFailingWrites(std::initializer_list<int> failingCalls, const std::function<void()>& body) {
    const std::vector<int> failing(failingCalls);
    pid_t child = fork();
    if (child < 0) return FailingWritesOutcome::ChildFailed;
    if (child == 0) {
        // The answering thread starts before the filter, so its own calls are not filtered.
        std::atomic<int> listener{-1};
        std::thread answering([&] { answerWrites(listener, failing); });
        const int fd = installListener();
        listener.store(fd < 0 ? -2 : fd);
        if (fd < 0) _exit(kUnsupportedExit);
        body();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return FailingWritesOutcome::ChildFailed;
    if (WEXITSTATUS(status) == kUnsupportedExit) return FailingWritesOutcome::Unsupported;
    return WEXITSTATUS(status) == 0 ? FailingWritesOutcome::Ran : FailingWritesOutcome::ChildFailed;
}
