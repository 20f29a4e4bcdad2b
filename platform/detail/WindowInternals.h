#pragma once
// What the message pump, the input and the pixel formats need to know of the layer's windows.
#include <X11/Xlib.h>

#include <vector>

#include "platform/detail/Handles.h"

namespace qvplatform {

bool isLiveWindow(HWND window);
// Null when the X window is not one of the layer's.
HWND windowForXWindow(::Window xWindow);
// In creation order.
const std::vector<HWND>& liveWindows();

// Gives the window an X window of the pixel format's visual (a new one when its visual differs);
// a shown window is shown again. False when the format has no visual or X refuses.
bool useVisualOfPixelFormat(HWND window, int pixelFormat);

Atom deleteWindowAtom();

} // namespace qvplatform
