#pragma once
// The display mode, the one full-screen window and its GL context, and the shutdown that undoes
// them.
#include <cstdint>

#include "platform/Win32Types.h"

// Reads default.cfg, switches the display mode, creates the window of class "GL_TEST" with its
// pixel format and current GL context, and sets the initial GL state and the camera's projection.
// 1 when all is ready, 0 on any failure (the reason is logged).
int init();

// Sets a pixel format on deviceContext (unless describeOnly) and writes back what the window's
// format provides: flags, colour bits and depth bits. 0, or the system error code when the format
// could not be set.
DWORD SetupPixelFormat(DWORD* flags, uint8_t* colourBits, uint8_t* depthBits, uint8_t* stencilBits, int describeOnly);

// Releases the font, all data, the display mode, the GL and device contexts and the file lists,
// then sets quitFlag. Runs at most once.
void ShutdownViewer();
