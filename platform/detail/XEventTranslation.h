#pragma once
// X input for the layer's windows as window messages.
#include <X11/Xlib.h>

#include "platform/Messages.h"

namespace qvplatform {

// Key messages carry the key's modifiers for TranslateMessage in bits of lParam that Windows
// leaves reserved.
constexpr LPARAM kKeyShiftHeld = LPARAM(1) << 25;
constexpr LPARAM kKeyCapsLock = LPARAM(1) << 26;
constexpr LPARAM kKeyControlHeld = LPARAM(1) << 27;
constexpr LPARAM kKeyAltHeld = LPARAM(1) << 29;

// False for events that make no message (or belong to no window of the layer).
bool messageForXEvent(XEvent& event, MSG& message);

} // namespace qvplatform
