#pragma once
// The WGL extension functions the layer implements itself, by name.
#include "platform/Win32Types.h"

namespace qvplatform {

// Null for a name the layer does not implement.
PROC layerWglEntry(const char* name);

} // namespace qvplatform
