#pragma once
// The Windows data types and handles that the system's code is written against, with the widths
// the on-disk and API contracts need on a 64-bit Linux build ("long" in those contracts is 32-bit:
// LONG and DWORD are 32-bit here).
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using CHAR = char;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using INT32 = int32_t;
using INT64 = int64_t;
using UINT64 = uint64_t;
using LONG = int32_t;
using ULONG = uint32_t;
using LONGLONG = int64_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using FLOAT = float;
using ATOM = uint16_t;
using HRESULT = int32_t;
using COLORREF = uint32_t;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPDWORD = DWORD*;
using LPBOOL = BOOL*;
using LPLONG = LONG*;

#define TRUE 1
#define FALSE 0

// Handles are opaque pointers to the layer's own objects.
#define QV_DECLARE_HANDLE(name) \
    struct name##__;            \
    using name = name##__*
QV_DECLARE_HANDLE(HWND);
QV_DECLARE_HANDLE(HDC);
QV_DECLARE_HANDLE(HGLRC);
QV_DECLARE_HANDLE(HINSTANCE);
QV_DECLARE_HANDLE(HICON);
QV_DECLARE_HANDLE(HMENU);
QV_DECLARE_HANDLE(HFONT);
QV_DECLARE_HANDLE(HBRUSH);
QV_DECLARE_HANDLE(HPBUFFERARB);
QV_DECLARE_HANDLE(HPBUFFEREXT);
using HANDLE = void*;
using HGDIOBJ = void*;
using HCURSOR = HICON;
using HMODULE = HINSTANCE;

// An entry point as wglGetProcAddress returns it; callers cast it to the entry's own type.
using PROC = void (*)();

// Calling-convention markers of the published signatures; one convention on x86-64 Linux.
#define WINAPI
#define CALLBACK
#ifndef APIENTRY
#define APIENTRY
#endif

#define E_FAIL ((HRESULT)0x80004005)
#define S_OK ((HRESULT)0)

#define MAX_PATH 260

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
