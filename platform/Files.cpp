#include "platform/Files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Errors.h"

namespace {

struct FoundEntry {
    std::string name;
    WIN32_FIND_DATAA data;
};

struct FileSearch {
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

// Seconds since 1970 as 100-nanosecond ticks since 1601.
FILETIME toFileTime(const timespec& t) {
    constexpr uint64_t kEpochDifference = 11644473600ull;
    uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + kEpochDifference) * 10000000ull +
                     static_cast<uint64_t>(t.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

WIN32_FIND_DATAA describe(const std::string& directory, const std::string& name) {
    WIN32_FIND_DATAA data{};
    std::memcpy(data.cFileName, name.c_str(), std::min(name.size(), sizeof(data.cFileName) - 1));
    const std::string path = directory + "/" + name;
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0) {
        data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        return data;
    }
    // A link stands for what it points to, as a Windows directory link does, and carries the
    // reparse-point mark; one that points nowhere is a plain entry with the mark.
    const bool link = S_ISLNK(info.st_mode);
    if (link) {
        struct stat target{};
        if (stat(path.c_str(), &target) == 0) info = target;
    }
    data.dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (link) data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    uint64_t size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    data.ftCreationTime = toFileTime(info.st_ctim);
    data.ftLastAccessTime = toFileTime(info.st_atim);
    data.ftLastWriteTime = toFileTime(info.st_mtim);
    return data;
}

bool nameOrder(const FoundEntry& a, const FoundEntry& b) {
    int folded = strcasecmp(a.name.c_str(), b.name.c_str());
    return folded != 0 ? folded < 0 : a.name < b.name;
}

} // namespace

namespace qvplatform {

bool matchesWildcardIgnoringCase(const char* pattern, const char* name) {
    // Greedy match with one backtrack point: the latest '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) ==
                       std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool identifyFile(const char* path, FileIdentity& identity) {
    struct stat info{};
    if (!path || stat(path, &info) != 0) return false;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    return true;
}

} // namespace qvplatform

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found) {
    if (!pattern || !found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path(pattern);
    size_t split = path.find_last_of('/');
    std::string directory = split == std::string::npos ? std::string(".")
                            : split == 0                ? std::string("/")
                                                        : path.substr(0, split);
    std::string namePattern = split == std::string::npos ? path : path.substr(split + 1);

    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto* search = new FileSearch;
    while (dirent* entry = readdir(dir)) {
        if (qvplatform::matchesWildcardIgnoringCase(namePattern.c_str(), entry->d_name))
            search->entries.push_back({entry->d_name, describe(directory, entry->d_name)});
    }
    closedir(dir);
    if (search->entries.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->entries.begin(), search->entries.end(), nameOrder);
    *found = search->entries[0].data;
    search->next = 1;
    return search;
}

BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA found) {
    if (!handle || handle == INVALID_HANDLE_VALUE || !found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* search = static_cast<FileSearch*>(handle);
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *found = search->entries[search->next++].data;
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete static_cast<FileSearch*>(handle);
    return TRUE;
}
