#include "platform/Messages.h"

#include <deque>

#include "platform/Errors.h"
#include "platform/Input.h"
#include "platform/detail/KeyboardSnapshot.h"
#include "platform/detail/WindowInternals.h"
#include "platform/detail/XConnection.h"
#include "platform/detail/XEventTranslation.h"

namespace {

std::deque<MSG> posted;
bool quitPending = false;
int quitCode = 0;

void pumpXEvents() {
    Display* display = qvplatform::xDisplay();
    if (!display) return;
    qvplatform::refreshKeyboardSnapshot();
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        MSG message;
        if (qvplatform::messageForXEvent(event, message)) posted.push_back(message);
    }
}

bool inRange(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool wanted(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
    return (!window || message.hwnd == window) && inRange(message.message, filterMin, filterMax);
}

// The character a key press types: letters (with shift, caps lock and control as Windows applies
// them), unshifted digits and ESC; 0 for any other key.
WPARAM typedCharacter(WPARAM virtualKey, LPARAM lParam) {
    bool shift = lParam & qvplatform::kKeyShiftHeld;
    bool caps = lParam & qvplatform::kKeyCapsLock;
    bool control = lParam & qvplatform::kKeyControlHeld;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (control) return virtualKey - 'A' + 1;
        return shift != caps ? virtualKey : virtualKey - 'A' + 'a';
    }
    if (virtualKey >= '0' && virtualKey <= '9') return shift || control ? 0 : virtualKey;
    if (virtualKey == VK_ESCAPE) return 0x1B;
    return 0;
}

} // namespace

BOOL WINAPI PeekMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pumpXEvents();
    for (auto it = posted.begin(); it != posted.end();) {
        if (it->hwnd && !qvplatform::isLiveWindow(it->hwnd)) {
            it = posted.erase(it);
            continue;
        }
        if (wanted(*it, window, filterMin, filterMax)) {
            *message = *it;
            if (removeFlags & PM_REMOVE) posted.erase(it);
            return TRUE;
        }
        ++it;
    }
    if (quitPending && inRange(WM_QUIT, filterMin, filterMax)) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(static_cast<intptr_t>(quitCode));
        if (removeFlags & PM_REMOVE) quitPending = false;
        return TRUE;
    }
    if (inRange(WM_PAINT, filterMin, filterMax)) {
        for (HWND shown : qvplatform::liveWindows()) {
            if (shown->shown && (!window || window == shown)) {
                *message = MSG{};
                message->hwnd = shown;
                message->message = WM_PAINT;
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    WPARAM character = typedCharacter(message->wParam, message->lParam);
    if (character) {
        MSG typed = *message;
        typed.message = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        typed.wParam = character;
        posted.push_front(typed);
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessage(const MSG* message) {
    if (!message || !qvplatform::isLiveWindow(message->hwnd)) return 0;
    return message->hwnd->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !qvplatform::isLiveWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG queued{};
    queued.hwnd = window;
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    posted.push_back(queued);
    return TRUE;
}

LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!qvplatform::isLiveWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return window->procedure(window, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}
