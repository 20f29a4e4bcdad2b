#pragma once
// Display settings of the primary output over XRandR. Bits per pixel: a 24-bit-depth screen
// reports 32. Refresh rates are rounded to whole hertz; a server that does not report a mode's
// rate gives 0, and such a mode matches any requested rate when it is changed to.
#include "platform/Win32Types.h"

#define ENUM_CURRENT_SETTINGS (static_cast<DWORD>(-1))
#define ENUM_REGISTRY_SETTINGS (static_cast<DWORD>(-2))

#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFLAGS 0x00200000u
#define DM_DISPLAYFREQUENCY 0x00400000u

#define CDS_UPDATEREGISTRY 0x00000001u
#define CDS_TEST 0x00000002u
#define CDS_FULLSCREEN 0x00000004u

#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)

#define CCHDEVICENAME 32

struct DEVMODE {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};
using DEVMODEA = DEVMODE;
using LPDEVMODE = DEVMODE*;

// Mode numbers from 0 list the output's modes until FALSE; ENUM_CURRENT_SETTINGS gives the mode
// in use, ENUM_REGISTRY_SETTINGS the mode the program started in. The device name is ignored.
BOOL WINAPI EnumDisplaySettings(LPCSTR deviceName, DWORD modeNumber, LPDEVMODE mode);
// CDS_TEST only checks the mode; CDS_FULLSCREEN switches to it for this run (the mode the program
// started in comes back when the process ends, also when the program never asks for it); no mode
// returns to the mode the program started in. A mode the output lacks: DISP_CHANGE_BADMODE; a change the
// server refuses: DISP_CHANGE_FAILED.
LONG WINAPI ChangeDisplaySettings(LPDEVMODE mode, DWORD flags);
