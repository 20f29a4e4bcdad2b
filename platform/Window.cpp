#include "platform/Window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/Errors.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/detail/CursorVisibility.h"
#include "platform/detail/PixelFormatList.h"
#include "platform/detail/WindowInternals.h"
#include "platform/detail/XConnection.h"
#include "platform/detail/XEventTranslation.h"

// Stand-ins for the standard icon and cursor: the X server's defaults serve for both.
struct HICON__ {};

namespace {

HICON__ standardIcon;
HICON__ standardCursor;

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

struct WindowClass {
    ATOM atom;
    WNDPROC procedure;
    UINT style;
};

std::map<std::string, WindowClass, CaseInsensitiveLess> windowClasses;
ATOM nextAtom = 0xC000;
std::vector<HWND> windows;

// Properties that ask a window manager for an undecorated window (the Motif hints every manager
// honours) and, for a window the size of the screen, for full-screen state.
void markAsPopup(Display* display, ::Window xWindow, bool coversScreen) {
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } hints = {2, 0, 0, 0, 0};
    Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, xWindow, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hints), 5);
    if (coversScreen) {
        Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display, xWindow, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&fullscreen), 1);
    }
}

bool coversScreen(Display* display, const HWND__& w) {
    ::Window root;
    int x, y;
    unsigned width, height, border, depth;
    XGetGeometry(display, qvplatform::xRootWindow(), &root, &x, &y, &width, &height, &border, &depth);
    return w.x <= 0 && w.y <= 0 && w.x + w.width >= static_cast<int>(width) &&
           w.y + w.height >= static_cast<int>(height);
}

void destroyXWindow(Display* display, HWND__& w) {
    if (w.xWindow) XDestroyWindow(display, w.xWindow);
    if (w.colormap) XFreeColormap(display, w.colormap);
    w.xWindow = 0;
    w.colormap = 0;
    w.visualId = 0;
}

bool createXWindow(Display* display, HWND__& w, const XVisualInfo& visual) {
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, qvplatform::xRootWindow(), visual.visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | PointerMotionMask | StructureNotifyMask;
    qvplatform::beginXErrorTrap();
    ::Window xWindow = XCreateWindow(display, qvplatform::xRootWindow(), w.x, w.y,
                                     static_cast<unsigned>(std::max(w.width, 1)),
                                     static_cast<unsigned>(std::max(w.height, 1)), 0, visual.depth,
                                     InputOutput, visual.visual,
                                     CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);
    if (!qvplatform::endXErrorTrap() || !xWindow) {
        XFreeColormap(display, attributes.colormap);
        return false;
    }
    w.xWindow = xWindow;
    w.colormap = attributes.colormap;
    w.visualId = visual.visualid;

    XStoreName(display, xWindow, w.title.c_str());
    Atom protocols[] = {qvplatform::deleteWindowAtom()};
    XSetWMProtocols(display, xWindow, protocols, 1);
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = w.x;
    size.y = w.y;
    size.width = w.width;
    size.height = w.height;
    XSetWMNormalHints(display, xWindow, &size);
    if (w.style & WS_POPUP) markAsPopup(display, xWindow, coversScreen(display, w));
    qvplatform::applyCursorVisibility(&w);
    return true;
}

// Maps the window; a popup then takes the keyboard focus, which X grants only once it is viewable.
void mapXWindow(Display* display, HWND__& w) {
    XMapRaised(display, w.xWindow);
    if (!(w.style & WS_POPUP)) {
        XFlush(display);
        return;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, w.xWindow, &attributes);
        if (attributes.map_state == IsViewable || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    qvplatform::beginXErrorTrap();
    XSetInputFocus(display, w.xWindow, RevertToParent, CurrentTime);
    qvplatform::endXErrorTrap();
}

// The visual a window gets before its pixel format is known: that of the format most programs
// ask for, so that setting it usually keeps the X window.
XVisualInfo* initialVisual() {
    qvplatform::PixelFormatRequest usual;
    if (const auto* entry = qvplatform::pixelFormatEntry(qvplatform::choosePixelFormat(usual)))
        return qvplatform::visualOf(*entry);
    return nullptr;
}

} // namespace

namespace qvplatform {

bool isLiveWindow(HWND window) {
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

HWND windowForXWindow(::Window xWindow) {
    for (HWND w : windows)
        if (w->xWindow == xWindow) return w;
    return nullptr;
}

const std::vector<HWND>& liveWindows() { return windows; }

Atom deleteWindowAtom() {
    static Atom atom = xDisplay() ? XInternAtom(xDisplay(), "WM_DELETE_WINDOW", False) : 0;
    return atom;
}

bool useVisualOfPixelFormat(HWND window, int pixelFormat) {
    Display* display = xDisplay();
    const PixelFormatEntry* entry = pixelFormatEntry(pixelFormat);
    if (!display || !isLiveWindow(window) || !entry || !entry->visualId) return false;
    if (window->xWindow && window->visualId == entry->visualId) return true;
    XVisualInfo* visual = visualOf(*entry);
    if (!visual) return false;
    destroyXWindow(display, *window);
    bool created = createXWindow(display, *window, *visual);
    XFree(visual);
    if (created && window->shown) mapXWindow(display, *window);
    return created;
}

GLXDrawable drawableOf(HDC dc) {
    if (!dc) return 0;
    return dc->window ? dc->window->xWindow : dc->drawable;
}

} // namespace qvplatform

ATOM WINAPI RegisterClassEx(const WNDCLASSEX* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        windowClass->cbSize != sizeof(WNDCLASSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (windowClasses.count(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ATOM atom = nextAtom++;
    windowClasses[windowClass->lpszClassName] = {atom, windowClass->lpfnWndProc, windowClass->style};
    return atom;
}

BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE) {
    auto found = className ? windowClasses.find(className) : windowClasses.end();
    if (found == windowClasses.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    for (HWND w : windows) {
        if (strcasecmp(w->className.c_str(), className) == 0) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    windowClasses.erase(found);
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD, BOOL) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                           LPVOID createParam) {
    auto found = className ? windowClasses.find(className) : windowClasses.end();
    if (found == windowClasses.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Display* display = qvplatform::xDisplay();
    XVisualInfo* visual = display ? initialVisual() : nullptr;
    if (!visual) {
        SetLastError(ERROR_DC_NOT_FOUND);
        return nullptr;
    }
    auto window = std::make_unique<HWND__>();
    window->className = found->first;
    window->procedure = found->second.procedure;
    window->style = style;
    window->x = x == CW_USEDEFAULT ? 0 : x;
    window->y = y == CW_USEDEFAULT ? 0 : y;
    window->width = width == CW_USEDEFAULT ? 640 : std::max(width, 1);
    window->height = height == CW_USEDEFAULT ? 480 : std::max(height, 1);
    window->title = title ? title : "";
    window->dc.window = window.get();
    bool created = createXWindow(display, *window, *visual);
    XFree(visual);
    if (!created) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND handle = window.release();
    windows.push_back(handle);

    CREATESTRUCT create{createParam, instance, menu, parent, handle->height, handle->width,
                        handle->y, handle->x, static_cast<LONG>(style), title, className, exStyle};
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (!qvplatform::isLiveWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed the window itself.
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end()) return TRUE;
    windows.erase(found);
    if (Display* display = qvplatform::xDisplay()) {
        destroyXWindow(display, *window);
        XFlush(display);
    }
    delete window;
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    if (!qvplatform::isLiveWindow(window)) return FALSE;
    Display* display = qvplatform::xDisplay();
    BOOL wasShown = window->shown ? TRUE : FALSE;
    if (command == SW_HIDE) {
        window->shown = false;
        XUnmapWindow(display, window->xWindow);
        XFlush(display);
    } else if (!window->shown) {
        window->shown = true;
        mapXWindow(display, *window);
    }
    return wasShown;
}

BOOL WINAPI UpdateWindow(HWND window) {
    if (!qvplatform::isLiveWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window->shown) SendMessage(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return qvplatform::isLiveWindow(window) ? TRUE : FALSE; }

LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & qvplatform::kKeyAltHeld)) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

HDC WINAPI GetDC(HWND window) {
    if (!qvplatform::isLiveWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return &window->dc;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    return qvplatform::isLiveWindow(window) && dc == &window->dc ? 1 : 0;
}

HICON WINAPI LoadIcon(HINSTANCE, LPCSTR name) { return name ? &standardIcon : nullptr; }

HCURSOR WINAPI LoadCursor(HINSTANCE, LPCSTR name) { return name ? &standardCursor : nullptr; }
