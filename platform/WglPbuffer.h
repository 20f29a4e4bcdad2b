#pragma once
// Pixel formats by attribute, pbuffers and binding a pbuffer as a texture,
// under their WGL extension names, over GLX 1.3. GLX cannot render into a texture: binding copies
// the pbuffer's colour buffer into the texture image bound in the caller's context. A cube-map
// pbuffer keeps one GLX pbuffer per face.
#include "platform/Win32Types.h"
#include "platform/WglConstants.h"

#ifndef WINAPI
#define WINAPI
#endif

// The extensions these functions make up.
const char* WINAPI wglGetExtensionsStringARB(HDC dc);

// Formats that can draw to a pbuffer are offered; an attribute value no configuration has (the
// floating-point pixel type, for one) gives no format. An unknown attribute fails the call.
BOOL WINAPI wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                                    UINT maxFormats, int* formats, UINT* formatCount);
// Fails, writing nothing, for an unknown format or attribute.
BOOL WINAPI wglGetPixelFormatAttribivARB(HDC dc, int format, int layer, UINT count, const int* attributes,
                                         int* values);

HPBUFFERARB WINAPI wglCreatePbufferARB(HDC dc, int format, int width, int height, const int* attributes);
HDC WINAPI wglGetPbufferDCARB(HPBUFFERARB pbuffer);
int WINAPI wglReleasePbufferDCARB(HPBUFFERARB pbuffer, HDC dc);
BOOL WINAPI wglDestroyPbufferARB(HPBUFFERARB pbuffer);
BOOL WINAPI wglQueryPbufferARB(HPBUFFERARB pbuffer, int attribute, int* value);
// Selects the cube face drawn into; a face outside the six is refused.
BOOL WINAPI wglSetPbufferAttribARB(HPBUFFERARB pbuffer, const int* attributes);

// Copies the pbuffer's colour buffer (all six faces of a cube) into the texture bound in the
// current context; the texture keeps that picture until the next bind.
BOOL WINAPI wglBindTexImageARB(HPBUFFERARB pbuffer, int buffer);
BOOL WINAPI wglReleaseTexImageARB(HPBUFFERARB pbuffer, int buffer);
