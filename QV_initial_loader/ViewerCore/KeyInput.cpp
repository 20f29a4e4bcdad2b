#include "QV_initial_loader/ViewerCore/KeyInput.h"

#include "platform/win32.h"

bool keyHeld(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
