#pragma once
// The layer's one connection to the X server, opened on first use.
#include <X11/Xlib.h>

namespace qvplatform {

// Null when no X server can be reached (DISPLAY unset or refused).
Display* xDisplay();
Window xRootWindow();
int xScreen();

// Between the two calls X errors are recorded instead of ending the process; the end reports
// whether the requests in between went through without an error.
void beginXErrorTrap();
bool endXErrorTrap();

} // namespace qvplatform
