#pragma once
// The keyboard as the viewer and every edition's key handler poll it.

// True while the key is held.
bool keyHeld(int virtualKey);
