#pragma once
// The viewer defines, in ViewerGlobals.cpp, what the engine reads from its host; the viewer and the
// editions include this header, the engine its own.
#include "Kestrun/Host/HostGlobals.h"
