#pragma once
// Directory enumeration with wildcard patterns. Names match '*' and '?' ignoring case and come in
// name order ignoring case; "." and ".." are listed like any other entry. The last '/' separates
// the directory from the pattern; a '\\' is part of a name, as in every other file call. A symbolic
// link is reported as what it points to (a directory or a file) with FILE_ATTRIBUTE_REPARSE_POINT
// added, as Windows reports its links; a walk that follows them cuts loops by identifyFile.
#include <cstdint>

#include "platform/Win32Types.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
using WIN32_FIND_DATA = WIN32_FIND_DATAA;

// INVALID_HANDLE_VALUE when nothing matches (last error ERROR_FILE_NOT_FOUND) or the directory
// cannot be read (ERROR_PATH_NOT_FOUND).
HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found);
// FALSE with last error ERROR_NO_MORE_FILES after the last entry.
BOOL WINAPI FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA found);
BOOL WINAPI FindClose(HANDLE search);

inline HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATAA found) { return FindFirstFileA(pattern, found); }
inline BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATAA found) { return FindNextFileA(search, found); }

namespace qvplatform {
// Wildcard match ('*' any run, '?' one character), ignoring ASCII case.
bool matchesWildcardIgnoringCase(const char* pattern, const char* name);

// What tells one file or directory from another by whatever path it is reached (links followed):
// the stand-in for the volume serial number and file index of GetFileInformationByHandle.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator<(const FileIdentity& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};
// False when path names nothing that can be reached.
bool identifyFile(const char* path, FileIdentity& identity);
} // namespace qvplatform
