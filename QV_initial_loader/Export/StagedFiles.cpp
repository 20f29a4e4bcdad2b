#include "QV_initial_loader/Export/StagedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

StagedFiles::~StagedFiles() {
    for (const Staged& s : staged_) std::remove(s.temporary.c_str());
}

bool StagedFiles::stage(const std::string& path, const std::vector<uint8_t>& bytes) {
    return stageBytes(path, bytes.data(), bytes.size());
}

bool StagedFiles::stage(const std::string& path, const std::string& bytes) {
    return stageBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool StagedFiles::stageBytes(const std::string& path, const uint8_t* bytes, size_t size) {
    // Beside the target, so the rename stays within one file system.
    std::string name = path + ".tmp-XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        why_ = "cannot create a file beside '" + path + "': " + std::strerror(errno);
        return false;
    }
    staged_.push_back({path, std::string(pattern.data())});
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why_ = "cannot write '" + path + "': " + std::strerror(n < 0 ? errno : ENOSPC);
            close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // mkstemp makes the file for its owner alone; an exported file is read like any other.
    const mode_t mask = umask(0);
    umask(mask);
    bool whole = fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
    const int error = errno;
    whole = close(fd) == 0 && whole;
    if (!whole) why_ = "cannot write '" + path + "': " + std::strerror(error ? error : errno);
    return whole;
}

bool StagedFiles::commit() {
    while (!staged_.empty()) {
        const Staged s = staged_.front();
        if (std::rename(s.temporary.c_str(), s.target.c_str()) != 0) {
            why_ = "cannot write '" + s.target + "': " + std::strerror(errno);
            return false;
        }
        staged_.erase(staged_.begin());
    }
    return true;
}
