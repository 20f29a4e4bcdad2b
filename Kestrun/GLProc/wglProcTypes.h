#pragma once
// Function types of the table's WGL extension entries, written from their published signatures
// with the platform layer's Windows types.
#include <GL/gl.h>

#include "platform/Win32Types.h"

#ifndef WINAPI
#define WINAPI
#endif

using PFNWGLCREATEBUFFERREGIONARBPROC = HANDLE(WINAPI*)(HDC hDC, int iLayerPlane, UINT uType);
using PFNWGLDELETEBUFFERREGIONARBPROC = void(WINAPI*)(HANDLE hRegion);
using PFNWGLSAVEBUFFERREGIONARBPROC = BOOL(WINAPI*)(HANDLE hRegion, int x, int y, int width,
                                                    int height);
using PFNWGLRESTOREBUFFERREGIONARBPROC = BOOL(WINAPI*)(HANDLE hRegion, int x, int y, int width,
                                                       int height, int xSrc, int ySrc);
using PFNWGLGETEXTENSIONSSTRINGARBPROC = const char*(WINAPI*)(HDC hdc);
using PFNWGLGETPIXELFORMATATTRIBIVARBPROC = BOOL(WINAPI*)(HDC hdc, int iPixelFormat,
                                                          int iLayerPlane, UINT nAttributes,
                                                          const int* piAttributes, int* piValues);
using PFNWGLGETPIXELFORMATATTRIBFVARBPROC = BOOL(WINAPI*)(HDC hdc, int iPixelFormat,
                                                          int iLayerPlane, UINT nAttributes,
                                                          const int* piAttributes, FLOAT* pfValues);
using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL(WINAPI*)(HDC hdc, const int* piAttribIList,
                                                     const FLOAT* pfAttribFList, UINT nMaxFormats,
                                                     int* piFormats, UINT* nNumFormats);
using PFNWGLMAKECONTEXTCURRENTARBPROC = BOOL(WINAPI*)(HDC hDrawDC, HDC hReadDC, HGLRC hglrc);
using PFNWGLGETCURRENTREADDCARBPROC = HDC(WINAPI*)();
using PFNWGLCREATEPBUFFERARBPROC = HPBUFFERARB(WINAPI*)(HDC hDC, int iPixelFormat, int iWidth,
                                                        int iHeight, const int* piAttribList);
using PFNWGLGETPBUFFERDCARBPROC = HDC(WINAPI*)(HPBUFFERARB hPbuffer);
using PFNWGLRELEASEPBUFFERDCARBPROC = int(WINAPI*)(HPBUFFERARB hPbuffer, HDC hDC);
using PFNWGLDESTROYPBUFFERARBPROC = BOOL(WINAPI*)(HPBUFFERARB hPbuffer);
using PFNWGLQUERYPBUFFERARBPROC = BOOL(WINAPI*)(HPBUFFERARB hPbuffer, int iAttribute, int* piValue);
using PFNWGLBINDTEXIMAGEARBPROC = BOOL(WINAPI*)(HPBUFFERARB hPbuffer, int iBuffer);
using PFNWGLRELEASETEXIMAGEARBPROC = BOOL(WINAPI*)(HPBUFFERARB hPbuffer, int iBuffer);
using PFNWGLSETPBUFFERATTRIBARBPROC = BOOL(WINAPI*)(HPBUFFERARB hPbuffer, const int* piAttribList);
using PFNWGLCREATEDISPLAYCOLORTABLEEXTPROC = GLboolean(WINAPI*)(GLushort id);
using PFNWGLLOADDISPLAYCOLORTABLEEXTPROC = GLboolean(WINAPI*)(const GLushort* table, GLuint length);
using PFNWGLBINDDISPLAYCOLORTABLEEXTPROC = GLboolean(WINAPI*)(GLushort id);
using PFNWGLDESTROYDISPLAYCOLORTABLEEXTPROC = void(WINAPI*)(GLushort id);
using PFNWGLGETEXTENSIONSSTRINGEXTPROC = const char*(WINAPI*)();
using PFNWGLMAKECONTEXTCURRENTEXTPROC = BOOL(WINAPI*)(HDC hDrawDC, HDC hReadDC, HGLRC hglrc);
using PFNWGLGETCURRENTREADDCEXTPROC = HDC(WINAPI*)();
using PFNWGLCREATEPBUFFEREXTPROC = HPBUFFEREXT(WINAPI*)(HDC hDC, int iPixelFormat, int iWidth,
                                                        int iHeight, const int* piAttribList);
using PFNWGLGETPBUFFERDCEXTPROC = HDC(WINAPI*)(HPBUFFEREXT hPbuffer);
using PFNWGLRELEASEPBUFFERDCEXTPROC = int(WINAPI*)(HPBUFFEREXT hPbuffer, HDC hDC);
using PFNWGLDESTROYPBUFFEREXTPROC = BOOL(WINAPI*)(HPBUFFEREXT hPbuffer);
using PFNWGLQUERYPBUFFEREXTPROC = BOOL(WINAPI*)(HPBUFFEREXT hPbuffer, int iAttribute, int* piValue);
using PFNWGLGETPIXELFORMATATTRIBIVEXTPROC = BOOL(WINAPI*)(HDC hdc, int iPixelFormat,
                                                          int iLayerPlane, UINT nAttributes,
                                                          int* piAttributes, int* piValues);
using PFNWGLGETPIXELFORMATATTRIBFVEXTPROC = BOOL(WINAPI*)(HDC hdc, int iPixelFormat,
                                                          int iLayerPlane, UINT nAttributes,
                                                          int* piAttributes, FLOAT* pfValues);
using PFNWGLCHOOSEPIXELFORMATEXTPROC = BOOL(WINAPI*)(HDC hdc, const int* piAttribIList,
                                                     const FLOAT* pfAttribFList, UINT nMaxFormats,
                                                     int* piFormats, UINT* nNumFormats);
using PFNWGLSWAPINTERVALEXTPROC = BOOL(WINAPI*)(int interval);
using PFNWGLGETSWAPINTERVALEXTPROC = int(WINAPI*)();
using PFNWGLALLOCATEMEMORYNVPROC = void*(WINAPI*)(GLsizei size, GLfloat readfreq, GLfloat writefreq,
                                                  GLfloat priority);
using PFNWGLFREEMEMORYNVPROC = void(WINAPI*)(void* pointer);
using PFNWGLGETSYNCVALUESOMLPROC = BOOL(WINAPI*)(HDC hdc, INT64* ust, INT64* msc, INT64* sbc);
using PFNWGLGETMSCRATEOMLPROC = BOOL(WINAPI*)(HDC hdc, INT32* numerator, INT32* denominator);
using PFNWGLSWAPBUFFERSMSCOMLPROC = INT64(WINAPI*)(HDC hdc, INT64 target_msc, INT64 divisor,
                                                   INT64 remainder);
using PFNWGLSWAPLAYERBUFFERSMSCOMLPROC = INT64(WINAPI*)(HDC hdc, INT fuPlanes, INT64 target_msc,
                                                        INT64 divisor, INT64 remainder);
using PFNWGLWAITFORMSCOMLPROC = BOOL(WINAPI*)(HDC hdc, INT64 target_msc, INT64 divisor,
                                              INT64 remainder, INT64* ust, INT64* msc, INT64* sbc);
using PFNWGLWAITFORSBCOMLPROC = BOOL(WINAPI*)(HDC hdc, INT64 target_sbc, INT64* ust, INT64* msc,
                                              INT64* sbc);
using PFNWGLGETDIGITALVIDEOPARAMETERSI3DPROC = BOOL(WINAPI*)(HDC hDC, int iAttribute, int* piValue);
using PFNWGLSETDIGITALVIDEOPARAMETERSI3DPROC = BOOL(WINAPI*)(HDC hDC, int iAttribute,
                                                             const int* piValue);
using PFNWGLGETGAMMATABLEPARAMETERSI3DPROC = BOOL(WINAPI*)(HDC hDC, int iAttribute, int* piValue);
using PFNWGLSETGAMMATABLEPARAMETERSI3DPROC = BOOL(WINAPI*)(HDC hDC, int iAttribute,
                                                           const int* piValue);
using PFNWGLGETGAMMATABLEI3DPROC = BOOL(WINAPI*)(HDC hDC, int iEntries, USHORT* puRed,
                                                 USHORT* puGreen, USHORT* puBlue);
using PFNWGLSETGAMMATABLEI3DPROC = BOOL(WINAPI*)(HDC hDC, int iEntries, const USHORT* puRed,
                                                 const USHORT* puGreen, const USHORT* puBlue);
using PFNWGLENABLEGENLOCKI3DPROC = BOOL(WINAPI*)(HDC hDC);
using PFNWGLDISABLEGENLOCKI3DPROC = BOOL(WINAPI*)(HDC hDC);
using PFNWGLISENABLEDGENLOCKI3DPROC = BOOL(WINAPI*)(HDC hDC, BOOL* pFlag);
using PFNWGLGENLOCKSOURCEI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT uSource);
using PFNWGLGETGENLOCKSOURCEI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT* uSource);
using PFNWGLGENLOCKSOURCEEDGEI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT uEdge);
using PFNWGLGETGENLOCKSOURCEEDGEI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT* uEdge);
using PFNWGLGENLOCKSAMPLERATEI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT uRate);
using PFNWGLGETGENLOCKSAMPLERATEI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT* uRate);
using PFNWGLGENLOCKSOURCEDELAYI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT uDelay);
using PFNWGLGETGENLOCKSOURCEDELAYI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT* uDelay);
using PFNWGLQUERYGENLOCKMAXSOURCEDELAYI3DPROC = BOOL(WINAPI*)(HDC hDC, UINT* uMaxLineDelay,
                                                              UINT* uMaxPixelDelay);
using PFNWGLCREATEIMAGEBUFFERI3DPROC = LPVOID(WINAPI*)(HDC hDC, DWORD dwSize, UINT uFlags);
using PFNWGLDESTROYIMAGEBUFFERI3DPROC = BOOL(WINAPI*)(HDC hDC, LPVOID pAddress);
using PFNWGLASSOCIATEIMAGEBUFFEREVENTSI3DPROC = BOOL(WINAPI*)(HDC hDC, const HANDLE* pEvent,
                                                              const LPVOID* pAddress,
                                                              const DWORD* pSize, UINT count);
using PFNWGLRELEASEIMAGEBUFFEREVENTSI3DPROC = BOOL(WINAPI*)(HDC hDC, const LPVOID* pAddress,
                                                            UINT count);
using PFNWGLENABLEFRAMELOCKI3DPROC = BOOL(WINAPI*)();
using PFNWGLDISABLEFRAMELOCKI3DPROC = BOOL(WINAPI*)();
using PFNWGLISENABLEDFRAMELOCKI3DPROC = BOOL(WINAPI*)(BOOL* pFlag);
using PFNWGLQUERYFRAMELOCKMASTERI3DPROC = BOOL(WINAPI*)(BOOL* pFlag);
using PFNWGLGETFRAMEUSAGEI3DPROC = BOOL(WINAPI*)(float* pUsage);
using PFNWGLBEGINFRAMETRACKINGI3DPROC = BOOL(WINAPI*)();
using PFNWGLENDFRAMETRACKINGI3DPROC = BOOL(WINAPI*)();
using PFNWGLQUERYFRAMETRACKINGI3DPROC = BOOL(WINAPI*)(DWORD* pFrameCount, DWORD* pMissedFrames,
                                                      float* pLastMissedUsage);
