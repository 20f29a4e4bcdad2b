#include "platform/Input.h"

#include <X11/Xlib.h>

#include <array>

#include "platform/Errors.h"
#include "platform/detail/CursorVisibility.h"
#include "platform/detail/KeyMapping.h"
#include "platform/detail/KeyboardSnapshot.h"
#include "platform/detail/WindowInternals.h"
#include "platform/detail/XConnection.h"

namespace {

char keymap[32] = {};
bool haveSnapshot = false;

// X key codes of each virtual key, looked up once.
std::array<std::array<KeyCode, 2>, 256> keyCodes{};
bool haveKeyCodes = false;

void lookUpKeyCodes(Display* display) {
    for (int vk = 0; vk < 256; ++vk) {
        KeySym symbols[2] = {};
        int count = qvplatform::keysymsForVirtualKey(vk, symbols);
        for (int i = 0; i < count; ++i) keyCodes[vk][i] = XKeysymToKeycode(display, symbols[i]);
    }
    haveKeyCodes = true;
}

bool isDown(KeyCode code) { return code && (keymap[code / 8] & (1 << (code % 8))); }

int cursorCounter = 0;
Cursor blankCursor = 0;

Cursor invisibleCursor(Display* display) {
    if (!blankCursor) {
        char empty[1] = {0};
        Pixmap pixmap = XCreateBitmapFromData(display, qvplatform::xRootWindow(), empty, 1, 1);
        XColor black{};
        blankCursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
        XFreePixmap(display, pixmap);
    }
    return blankCursor;
}

} // namespace

namespace qvplatform {

void refreshKeyboardSnapshot() {
    Display* display = xDisplay();
    if (!display) return;
    XQueryKeymap(display, keymap);
    haveSnapshot = true;
}

void applyCursorVisibility(HWND__* window) {
    Display* display = xDisplay();
    if (!display || !window->xWindow) return;
    if (cursorCounter < 0)
        XDefineCursor(display, window->xWindow, invisibleCursor(display));
    else
        XUndefineCursor(display, window->xWindow);
}

} // namespace qvplatform

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
    Display* display = qvplatform::xDisplay();
    if (!display || virtualKey < 0 || virtualKey > 255) return 0;
    if (!haveKeyCodes) lookUpKeyCodes(display);
    if (!haveSnapshot) qvplatform::refreshKeyboardSnapshot();
    const auto& codes = keyCodes[static_cast<size_t>(virtualKey)];
    return isDown(codes[0]) || isDown(codes[1]) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    Display* display = qvplatform::xDisplay();
    if (!point || !display) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Window root, child;
    int rootX = 0, rootY = 0, x, y;
    unsigned mask;
    XQueryPointer(display, qvplatform::xRootWindow(), &root, &child, &rootX, &rootY, &x, &y, &mask);
    point->x = rootX;
    point->y = rootY;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    Display* display = qvplatform::xDisplay();
    if (!display) return FALSE;
    XWarpPointer(display, None, qvplatform::xRootWindow(), 0, 0, 0, 0, x, y);
    XFlush(display);
    return TRUE;
}

int WINAPI ShowCursor(BOOL show) {
    cursorCounter += show ? 1 : -1;
    for (HWND window : qvplatform::liveWindows()) qvplatform::applyCursorVisibility(window);
    if (Display* display = qvplatform::xDisplay()) XFlush(display);
    return cursorCounter;
}
