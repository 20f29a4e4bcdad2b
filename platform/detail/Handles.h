#pragma once
// What the layer's handles point to. Other parts of the layer (pbuffers, for one) create device
// contexts of their own over any GLX drawable.
#include <GL/glx.h>

#include <string>

#include "platform/Window.h"

struct HFONT__;

struct HDC__ {
    HWND window = nullptr;       // null for a device context that is not a window's
    GLXDrawable drawable = 0;    // used when window is null; a window's is its X window
    int pixelFormat = 0;         // 0 until a format is set
    HFONT__* font = nullptr;     // selected font, not owned
};

struct HWND__ {
    std::string className;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
    ::Window xWindow = 0;
    Colormap colormap = 0;
    VisualID visualId = 0;
    bool shown = false;
    HDC__ dc;
};

struct HGLRC__ {
    GLXContext context = nullptr;
    int pixelFormat = 0;
};

namespace qvplatform {

// The drawable a device context renders to (0 while a window has no X window).
GLXDrawable drawableOf(HDC dc);

} // namespace qvplatform
