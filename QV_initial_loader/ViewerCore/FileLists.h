#pragma once
// The data files and data directories of every edition, found under the configured data
// directories. A list is a heap array of heap path strings with a separate count; it is empty when
// its array is null.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Win32Types.h"

// Directories already walked, by identity: links are followed, so one that leads back into a
// walk, or to a directory reached before, is not walked again and no walk can loop.
using VisitedDirectories = std::set<qvplatform::FileIdentity>;

// Records dir as walked; false when it was walked before, or when it is, or is a link into, one of
// the kernel's trees (/proc, /sys, /dev, /run: other programs' files, never game data), which no
// walk enters.
bool enterOnce(const std::string& dir, VisitedDirectories& visited);

// Every path the lists hand out fits a 512-byte buffer; longer ones are left out.
constexpr size_t kMaxListedPath = 511;

// The entries of dir matching the wildcard pattern, each as dir joined with the entry's name. When
// list is given it receives the array (count + 1 slots, the last spare); nothing matching leaves it
// untouched. Returns the count.
LONG GetDirectoryFilelist(const char* dir, const char* pattern, char*** list);

// With wantFiles false: the directories under dataDir that directly hold a file ending in the
// extension, each ending with a separator. With wantFiles true: every such file, at any depth,
// outside directories whose name begins with "demo". Returns the count.
LONG GetQV2DirectoryFilelist(const char* dataDir, const char* extension, char*** list, bool wantFiles);

// The recursive walks behind GetQV2DirectoryFilelist; they append to collector. Links to
// directories are walked like directories; each directory is walked once, however it is reached,
// and none in the kernel's trees (enterOnce).
void GetQV2DirectoryListAux(const char* dir, const char* extension, std::vector<std::string>& collector);
void GetQV2DirectoryFilelistAux(const char* dir, const char* extension, std::vector<std::string>& collector);

// Frees the strings and the array and sets *list to null; the count stays the caller's.
void FreeFilelist(LONG count, char*** list);

// dir joined with name, with a separator between them when dir ends with none.
std::string joinDataPath(const char* dir, const char* name);

// True when path ends with the directory separator '/'.
bool endsWithSeparator(const char* path);

// While set, the walks of GetQV2DirectoryFilelist count every directory they enter and write
// "<what>: <n> directories walked" to out once an interval has passed since the last such line
// (or since the progress was set).
struct WalkProgress {
    std::string what;
    std::chrono::steady_clock::duration interval;
    FILE* out;
    int64_t directories = 0;
    std::chrono::steady_clock::time_point lastLine = std::chrono::steady_clock::now();
};
// nullptr ends the reports; the progress stays the caller's.
void setWalkProgress(WalkProgress* progress);
