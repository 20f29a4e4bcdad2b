#pragma once
// Fonts found through fontconfig and rasterised with FreeType, for OpenGL bitmap display lists.
#include "platform/Win32Types.h"

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

// A negative height is the character height in pixels, a positive one the cell height
// (ascent plus descent). Null when no font file matches the face at all.
HFONT WINAPI CreateFont(int height, int width, int escapement, int orientation, int weight,
                        DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                        DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                        DWORD pitchAndFamily, LPCSTR faceName);
inline HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName) {
    return CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                      charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
}

// Compiles display list listBase + i to draw character first + i of the device context's font
// with glBitmap at the current raster position, advancing it by the character's width. Needs a
// current context.
BOOL WINAPI wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase);
inline BOOL wglUseFontBitmaps(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    return wglUseFontBitmapsA(dc, first, count, listBase);
}
