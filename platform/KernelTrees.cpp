#include "platform/KernelTrees.h"

#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <string>

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
};

bool sameIdentity(const Identity& tree, const struct stat& info) {
    return tree.known && tree.device == info.st_dev && tree.inode == info.st_ino;
}

// The four trees by identity, looked up once: a bind mount or a link names them by another path.
const Identity* kernelTreeRoots() {
    static const auto roots = [] {
        static Identity found[4];
        const char* const paths[4] = {"/proc", "/sys", "/dev", "/run"};
        for (int i = 0; i < 4; ++i) {
            struct stat info{};
            if (stat(paths[i], &info) == 0 && S_ISDIR(info.st_mode)) found[i] = {info.st_dev, info.st_ino, true};
        }
        return found;
    }();
    return roots;
}

bool onKernelFileSystem(const std::string& path) {
    struct statfs fs{};
    if (statfs(path.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A directory that is not a link: one of the trees, or on a kernel file system.
bool isKernelDirectory(const std::string& path, const struct stat& info) {
    const Identity* roots = kernelTreeRoots();
    for (int i = 0; i < 4; ++i) {
        if (sameIdentity(roots[i], info)) return true;
    }
    return S_ISDIR(info.st_mode) && onKernelFileSystem(path);
}

std::string readLink(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return {};
    return std::string(target, static_cast<size_t>(length));
}

void pushComponentsFront(std::deque<std::string>& pending, const std::string& path) {
    std::deque<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > start) components.emplace_back(path, start, stop - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    pending.insert(pending.begin(), components.begin(), components.end());
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string joinComponent(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// Follows the link at path one link at a time from the real directory that holds it, checking every
// directory it passes; the kernel resolves none of the links on the way.
bool linkLeadsIntoKernelTree(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string holder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char* real = realpath(holder.c_str(), nullptr);
    if (real == nullptr) return false;
    std::string resolved = real;
    std::free(real);
    struct stat holderInfo{};
    if (stat(resolved.c_str(), &holderInfo) == 0 && isKernelDirectory(resolved, holderInfo)) return true;

    constexpr int kLinkLimit = 40;  // the kernel's own bound on the links of one path
    int links = 0;
    std::deque<std::string> pending{path.substr(slash == std::string::npos ? 0 : slash + 1)};
    while (!pending.empty()) {
        const std::string name = pending.front();
        pending.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            resolved = parentOf(resolved);
            continue;
        }
        const std::string candidate = joinComponent(resolved, name);
        struct stat info{};
        if (lstat(candidate.c_str(), &info) != 0) return false;
        if (!S_ISLNK(info.st_mode)) {
            if (isKernelDirectory(candidate, info)) return true;
            resolved = candidate;
            continue;
        }
        if (++links > kLinkLimit) return true;  // a loop of links leads nowhere a walk may go
        const std::string target = readLink(candidate);
        if (target.empty()) return false;
        if (target[0] == '/') resolved.assign(1, '/');
        pushComponentsFront(pending, target);
    }
    return false;
}

} // namespace

namespace qvplatform {

bool leadsIntoKernelTree(const char* path) {
    if (path == nullptr) return false;
    // A trailing '/' would make lstat follow the link it is to look at.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed.empty()) return false;
    struct stat info{};
    if (lstat(trimmed.c_str(), &info) != 0) return false;
    if (S_ISLNK(info.st_mode)) return linkLeadsIntoKernelTree(trimmed);
    return isKernelDirectory(trimmed, info);
}

} // namespace qvplatform
