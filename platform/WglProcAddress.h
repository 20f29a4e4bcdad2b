#pragma once
// Entry-point lookup for the current context. An OpenGL entry is offered only when the context's
// version reaches the core version that introduced it or one of the extensions that define it is
// in the context's extension string; WGL names resolve to the layer's own functions. Anything
// else, and any lookup without a current context, gives null.
#include "platform/Win32Types.h"

PROC WINAPI wglGetProcAddress(LPCSTR name);
