#include "QV_initial_loader/ViewerCore/FileLists.h"

#include <cstring>
#include <set>

#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "platform/KernelTrees.h"
#include "platform/win32.h"

bool endsWithSeparator(const char* path) {
    size_t length = path != nullptr ? std::strlen(path) : 0;
    return length > 0 && path[length - 1] == '/';
}

namespace {

// Paths join with the separator that this system's file calls open.
constexpr const char* kSeparator = "/";

const char* separatorAfter(const char* dir) { return endsWithSeparator(dir) ? "" : kSeparator; }

} // namespace

std::string joinDataPath(const char* dir, const char* name) {
    const char* base = dir != nullptr ? dir : "";
    return std::string(base) + separatorAfter(base) + name;
}

namespace {

bool isDirectory(const WIN32_FIND_DATAA& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool endsWithExtension(const char* name, const char* extension) {
    size_t nameLength = std::strlen(name);
    size_t extensionLength = std::strlen(extension);
    return nameLength >= extensionLength &&
           std::strcmp(name + nameLength - extensionLength, extension) == 0;
}

bool appendPath(std::vector<std::string>& collector, std::string path) {
    if (path.size() > kMaxListedPath) {
        logMessage(1, "GetDirectoryFilelist( ) - ERROR: Path is too long, left out [%s]", path.c_str());
        return false;
    }
    collector.push_back(std::move(path));
    return true;
}

char** copyToHeapList(const std::vector<std::string>& paths, size_t slots) {
    char** list = new char*[slots]();
    for (size_t i = 0; i < paths.size(); ++i) {
        list[i] = new char[paths[i].size() + 1];
        std::memcpy(list[i], paths[i].c_str(), paths[i].size() + 1);
    }
    return list;
}

// Visits every entry of pattern's directory in enumeration order; false when none was found.
template <typename Visit>
bool forEachEntry(const std::string& pattern, Visit visit) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        if (!visit(entry)) break;
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return true;
}

} // namespace

LONG GetDirectoryFilelist(const char* dir, const char* pattern, char*** list) {
    std::string searchPath = joinDataPath(dir, pattern);
    std::vector<std::string> paths;
    bool found = forEachEntry(searchPath, [&](const WIN32_FIND_DATAA& entry) {
        // An entry is joined to its directory with a separator when the directory has none.
        appendPath(paths, joinDataPath(dir, entry.cFileName));
        return true;
    });
    if (!found || paths.empty()) {
        logMessage(1, "GetDirectoryFilelist( ) - ERROR: Unable to find any files that match the search path [%s]",
                   searchPath.c_str());
        return 0;
    }
    if (list != nullptr) *list = copyToHeapList(paths, paths.size() + 1);
    return static_cast<LONG>(paths.size());
}

bool enterOnce(const std::string& dir, VisitedDirectories& visited) {
    if (qvplatform::leadsIntoKernelTree(dir.c_str())) return false;
    qvplatform::FileIdentity identity;
    // What cannot be identified cannot be enumerated either; the walk reports that itself.
    if (!qvplatform::identifyFile(dir.c_str(), identity)) return true;
    return visited.insert(identity).second;
}

namespace {

WalkProgress* g_walkProgress = nullptr;

void countWalkedDirectory() {
    WalkProgress* progress = g_walkProgress;
    if (progress == nullptr) return;
    ++progress->directories;
    const auto now = std::chrono::steady_clock::now();
    if (now - progress->lastLine < progress->interval) return;
    progress->lastLine = now;
    std::fprintf(progress->out, "%s: %lld directories walked\n", progress->what.c_str(),
                 static_cast<long long>(progress->directories));
    std::fflush(progress->out);
}

} // namespace

void setWalkProgress(WalkProgress* progress) { g_walkProgress = progress; }

namespace {

std::string walkPattern(const char* dir) { return joinDataPath(dir, "*"); }

void walkEntries(const std::string& pattern, auto visit) {
    if (!forEachEntry(pattern, visit)) {
        logMessage(1, "GetQV2DirectoryFilelistAux( ) - ERROR: Unable to find any files that match the search path [%s]",
                   pattern.c_str());
    }
}

// Walks into the child directory unless it is too long for the lists or was walked before.
template <typename Walk>
void walkInto(const char* walker, const char* dir, const std::string& child, VisitedDirectories& visited,
              Walk walk) {
    if (child.size() > kMaxListedPath || !enterOnce(child, visited)) return;
    if (o_debug) logMessage(1, "%s( %s ) - Switching to directory '%s'", walker, dir, child.c_str());
    countWalkedDirectory();
    walk(child.c_str());
}

void listDirectoriesHolding(const char* dir, const char* extension, std::vector<std::string>& collector,
                            VisitedDirectories& visited) {
    std::string pattern = walkPattern(dir);
    std::string prefix = joinDataPath(dir, "");
    bool holdsMatch = false;
    walkEntries(pattern, [&](const WIN32_FIND_DATAA& entry) {
        if (isDirectory(entry) && entry.cFileName[0] != '.') {
            walkInto("GetQV2DirectoryListAux", dir, prefix + entry.cFileName, visited, [&](const char* child) {
                listDirectoriesHolding(child, extension, collector, visited);
            });
            return true;
        }
        if (endsWithExtension(entry.cFileName, extension)) {
            holdsMatch = true;
            return false;
        }
        return true;
    });
    if (holdsMatch) appendPath(collector, prefix);
}

void listFilesOutsideDemo(const char* dir, const char* extension, std::vector<std::string>& collector,
                          VisitedDirectories& visited) {
    std::string pattern = walkPattern(dir);
    std::string prefix = joinDataPath(dir, "");
    walkEntries(pattern, [&](const WIN32_FIND_DATAA& entry) {
        if (isDirectory(entry) && entry.cFileName[0] != '.') {
            if (std::strncmp(entry.cFileName, "demo", 4) == 0) {
                if (o_debug) {
                    logMessage(1, "GetQV2DirectoryFilelistAux( ) - NOTE: Ignoring demo dirs '%s'", pattern.c_str());
                }
                return true;
            }
            walkInto("GetQV2DirectoryFilelistAux", dir, prefix + entry.cFileName, visited, [&](const char* child) {
                listFilesOutsideDemo(child, extension, collector, visited);
            });
            return true;
        }
        if (endsWithExtension(entry.cFileName, extension)) appendPath(collector, prefix + entry.cFileName);
        return true;
    });
}

} // namespace

void GetQV2DirectoryListAux(const char* dir, const char* extension, std::vector<std::string>& collector) {
    VisitedDirectories visited;
    enterOnce(dir, visited);
    listDirectoriesHolding(dir, extension, collector, visited);
}

void GetQV2DirectoryFilelistAux(const char* dir, const char* extension, std::vector<std::string>& collector) {
    VisitedDirectories visited;
    enterOnce(dir, visited);
    listFilesOutsideDemo(dir, extension, collector, visited);
}

LONG GetQV2DirectoryFilelist(const char* dataDir, const char* extension, char*** list, bool wantFiles) {
    std::string start = joinDataPath(dataDir, "");
    std::vector<std::string> paths;
    if (wantFiles) {
        GetQV2DirectoryFilelistAux(start.c_str(), extension, paths);
    } else {
        GetQV2DirectoryListAux(start.c_str(), extension, paths);
    }
    if (list != nullptr && !paths.empty()) *list = copyToHeapList(paths, paths.size());
    return static_cast<LONG>(paths.size());
}

void FreeFilelist(LONG count, char*** list) {
    if (list == nullptr || *list == nullptr || count == 0) return;
    char** strings = *list;
    for (LONG i = count - 1; i >= 0; --i) delete[] strings[i];
    delete[] strings;
    *list = nullptr;
}
