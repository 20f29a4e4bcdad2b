#pragma once
// OpenGL rendering contexts over GLX, created for the pixel format of a device context.
#include "platform/Win32Types.h"

HGLRC WINAPI wglCreateContext(HDC dc);
// A null context makes no context current.
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context);
BOOL WINAPI wglDeleteContext(HGLRC context);
HGLRC WINAPI wglGetCurrentContext();
HDC WINAPI wglGetCurrentDC();
