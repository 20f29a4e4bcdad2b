#include "tests/log/FailingWrites.h"

#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kUnsupportedExit = 3;

bool installFilter(std::size_t length) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(length), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

FailingWritesOutcome runWithFailingWrites(std::size_t length, const std::function<void()>& body) {
    pid_t child = fork();
    if (child < 0) return FailingWritesOutcome::ChildFailed;
    if (child == 0) {
        if (!installFilter(length)) _exit(kUnsupportedExit);
        body();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return FailingWritesOutcome::ChildFailed;
    if (WEXITSTATUS(status) == kUnsupportedExit) return FailingWritesOutcome::Unsupported;
    return WEXITSTATUS(status) == 0 ? FailingWritesOutcome::Ran : FailingWritesOutcome::ChildFailed;
}
