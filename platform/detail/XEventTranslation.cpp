#include "platform/detail/XEventTranslation.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/Input.h"
#include "platform/detail/KeyMapping.h"
#include "platform/detail/WindowInternals.h"

namespace qvplatform {

namespace {

bool keyMessage(XKeyEvent& key, bool pressed, MSG& message) {
    KeySym symbol = XLookupKeysym(&key, 0);
    int virtualKey = virtualKeyForKeysym(symbol);
    if (!virtualKey) return false;
    bool alt = (key.state & Mod1Mask) || virtualKey == VK_MENU;
    LPARAM lParam = 1 | (LPARAM(key.keycode >= 8 ? key.keycode - 8 : 0) & 0xFF) << 16;
    if (isExtendedKey(symbol)) lParam |= LPARAM(1) << 24;
    if (key.state & ShiftMask) lParam |= kKeyShiftHeld;
    if (key.state & LockMask) lParam |= kKeyCapsLock;
    if (key.state & ControlMask) lParam |= kKeyControlHeld;
    if (key.state & Mod1Mask) lParam |= kKeyAltHeld;
    if (!pressed) lParam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    message.message = pressed ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    message.wParam = static_cast<WPARAM>(virtualKey);
    message.lParam = lParam;
    message.time = static_cast<DWORD>(key.time);
    message.pt = {key.x_root, key.y_root};
    return true;
}

} // namespace

bool messageForXEvent(XEvent& event, MSG& message) {
    HWND window = windowForXWindow(event.xany.window);
    if (!window) return false;
    message = MSG{};
    message.hwnd = window;
    switch (event.type) {
    case KeyPress:
        return keyMessage(event.xkey, true, message);
    case KeyRelease:
        return keyMessage(event.xkey, false, message);
    case MotionNotify:
        message.message = WM_MOUSEMOVE;
        message.lParam = MAKELPARAM(event.xmotion.x, event.xmotion.y);
        message.time = static_cast<DWORD>(event.xmotion.time);
        message.pt = {event.xmotion.x_root, event.xmotion.y_root};
        return true;
    case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) != deleteWindowAtom()) return false;
        message.message = WM_SYSCOMMAND;
        message.wParam = SC_CLOSE;
        return true;
    default:
        return false;
    }
}

} // namespace qvplatform
