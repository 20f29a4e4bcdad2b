#pragma once
// What the engine reads from the program that hosts it: the trace switch, the bitmap font, the GL
// context with its device context, and the display mode. The host (the viewer, in
// QV_initial_loader/ViewerGlobals) defines and sets them; the engine only reads.
#include <cstdint>

#include "platform/Win32Types.h"

// Trace switch ("o_debug" in default.cfg); on in test mode.
extern bool o_debug;

// First of the 128 display lists of the bitmap font; list fontBase + c draws character c.
extern uint32_t fontBase;

// The viewer's rendering context and the device context of its main window, current together
// from initialisation until shutdown.
extern HGLRC glContext;
extern HDC deviceContext;

struct DisplayMode {
    uint16_t width;
    uint16_t height;
};

constexpr int kDisplayModeCount = 6;

// Row of DisplayModeTable that holds the current screen size ("d_dispmode", default 2).
extern uint8_t d_dispmode;

extern const DisplayMode DisplayModeTable[kDisplayModeCount];
