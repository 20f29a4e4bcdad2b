#pragma once
// The calling thread's last error code, as the layer's functions leave it on failure.
#include "platform/Win32Types.h"

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NO_MORE_FILES 18
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_HAS_WINDOWS 1412
#define ERROR_INVALID_PIXEL_FORMAT 2000
#define ERROR_DC_NOT_FOUND 1425
#define ERROR_INVALID_DATA 13

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD errorCode);
