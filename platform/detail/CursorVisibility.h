#pragma once
// ShowCursor's counter applied to the layer's X windows.
#include "platform/detail/Handles.h"

namespace qvplatform {

void applyCursorVisibility(HWND__* window);

} // namespace qvplatform
