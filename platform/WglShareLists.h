#pragma once
// Sharing display lists and textures between two rendering contexts after their creation.
#include "platform/Win32Types.h"

#ifndef WINAPI
#define WINAPI
#endif

// Lets target share the display lists and textures of source. GLX shares only at creation, so
// target's GLX context is created again in source's share group; it must not be current and
// must hold no objects of its own yet.
BOOL WINAPI wglShareLists(HGLRC source, HGLRC target);
