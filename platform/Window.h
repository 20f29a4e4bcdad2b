#pragma once
// Window classes and windows over X11. A window owns exactly one device context. AdjustWindowRect
// leaves the rectangle as it is: window-manager frames lie outside the X window, so the size given
// to CreateWindowEx is the size of the drawable area.
#include "platform/Win32Types.h"

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_OWNDC 0x0020u

#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_APPWINDOW 0x00040000u

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// Resource names of the standard icon and arrow cursor.
#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

struct WNDCLASSEX {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
using WNDCLASSEXA = WNDCLASSEX;

// What WM_CREATE carries in lParam.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

ATOM WINAPI RegisterClassEx(const WNDCLASSEX* windowClass);
// Fails (ERROR_CLASS_HAS_WINDOWS) while a window of the class still exists.
BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance);

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL hasMenu);

// Sends WM_CREATE before it returns; the window stays hidden unless the style has WS_VISIBLE.
// A popup that covers the whole screen becomes an undecorated full-screen window.
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                           LPVOID createParam);
BOOL WINAPI DestroyWindow(HWND window);
// Maps or unmaps the window; a shown popup takes the keyboard focus. Returns whether the window
// was visible before.
BOOL WINAPI ShowWindow(HWND window, int command);
// Sends one WM_PAINT to a shown window before it returns.
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);

// Alt+F4 and the window manager's close request become WM_CLOSE; WM_CLOSE destroys the window.
LRESULT WINAPI DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window's one device context; ReleaseDC keeps it for the window's lifetime.
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);

HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name);
