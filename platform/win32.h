#pragma once
// The Windows interfaces the system is written against, implemented over X11, GLX, XRandR,
// fontconfig and FreeType.
#include "platform/Win32Types.h"
#include "platform/Errors.h"
#include "platform/Window.h"
#include "platform/Messages.h"
#include "platform/Input.h"
#include "platform/DisplayModes.h"
#include "platform/PixelFormat.h"
#include "platform/WglContext.h"
#include "platform/WglProcAddress.h"
#include "platform/Gdi.h"
#include "platform/Font.h"
#include "platform/MessageBox.h"
#include "platform/Files.h"
#include "platform/PerformanceCounter.h"
