#include "tools/writers/ByteWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

bool makeDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return !error;
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !makeDirectories(parent.string())) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool whole = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && whole;
}

bool writeSparseFile(const std::string& path, int64_t sizeBytes,
                     const std::vector<std::pair<int64_t, std::vector<uint8_t>>>& pieces) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !makeDirectories(parent.string())) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::ftruncate(fd, sizeBytes) == 0;
    for (const auto& [offset, bytes] : pieces) {
        if (!ok) break;
        ok = ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    }
    return ::close(fd) == 0 && ok;
}
