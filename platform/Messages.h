#pragma once
// The thread's message queue. PeekMessage never waits: it returns posted messages and X input
// first, then a pending WM_QUIT, then, while a window is shown, a WM_PAINT for it on every call
// (windows are never validated, so painting never stops).
#include "platform/Win32Types.h"

#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_SHOWWINDOW 0x0018u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCHAR 0x0106u
#define WM_SYSCOMMAND 0x0112u
#define WM_MOUSEMOVE 0x0200u
#define WM_USER 0x0400u

#define SC_CLOSE 0xF060u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

#define MAKELPARAM(low, high) \
    (static_cast<LPARAM>(static_cast<DWORD>((static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16))))
#define LOWORD(value) (static_cast<WORD>(static_cast<uintptr_t>(value) & 0xFFFF))
#define HIWORD(value) (static_cast<WORD>((static_cast<uintptr_t>(value) >> 16) & 0xFFFF))

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// A window filter of null and a range of 0..0 take every message.
BOOL WINAPI PeekMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Key presses become WM_CHAR (WM_SYSCHAR with Alt): letters, digits and ESC, queued to come next.
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessage(const MSG* message);
BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the code; a later call before it is removed replaces the code.
void WINAPI PostQuitMessage(int exitCode);

// The program's entry, written by the application; main() returns what it returns.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
