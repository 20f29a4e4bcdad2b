#pragma once
// Virtual-key codes and X key symbols.
#include <X11/X.h>

namespace qvplatform {

// The virtual key of an unshifted key symbol; 0 for a key the layer does not name.
int virtualKeyForKeysym(KeySym symbol);

// The key symbols of the keys a virtual key stands for (VK_SHIFT: both shift keys); returns how
// many were written, at most 2.
int keysymsForVirtualKey(int virtualKey, KeySym symbols[2]);

// Keys that Windows reports with the extended-key flag.
bool isExtendedKey(KeySym symbol);

} // namespace qvplatform
