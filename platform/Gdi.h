#pragma once
// The GDI objects the layer knows: stock objects and fonts. Selecting a font into a device
// context makes it the font of wglUseFontBitmapsA.
#include "platform/Win32Types.h"

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5

HGDIOBJ WINAPI GetStockObject(int object);
// Returns the object previously selected of the same kind, or null.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted; a font still selected is released with its device context.
BOOL WINAPI DeleteObject(HGDIOBJ object);
