#include "QV_initial_loader/Viewer/WindowContext.h"

#include <GL/gl.h>

#include "Kestrun/Camera/Camera.h"
#include "Kestrun/Log/LogMessage.h"
#include "QV_initial_loader/Viewer/DataRelease.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "platform/win32.h"

namespace {

constexpr DWORD kWindowStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kFontLists = 128;

DEVMODE savedDisplayMode;
bool displayModeSaved = false;

bool findFullScreenMode(const DisplayMode& row, DEVMODE& found) {
    DEVMODE mode{};
    mode.dmSize = sizeof mode;
    for (DWORD number = 0; EnumDisplaySettings(nullptr, number, &mode); ++number) {
        // A display that reports no refresh rate (0) serves whatever rate is configured.
        const bool rateMatches = mode.dmDisplayFrequency == d_refresh || mode.dmDisplayFrequency == 0;
        if (mode.dmPelsWidth == row.width && mode.dmPelsHeight == row.height &&
            mode.dmBitsPerPel == d_colordepth && rateMatches &&
            ChangeDisplaySettings(&mode, CDS_TEST) == DISP_CHANGE_SUCCESSFUL) {
            found = mode;
            return true;
        }
    }
    return false;
}

bool switchDisplayMode(const DisplayMode& row) {
    DEVMODE mode{};
    if (!findFullScreenMode(row, mode)) {
        d_fullscreen = 0;
        logMessage(1, "init( %d ) - ERROR: Couldn't find correct display mode\n\t...Exiting", 1407);
        return false;
    }
    if (ChangeDisplaySettings(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
        logMessage(1, "init( %d ) - ERROR: Couldn't change the display\n\t...Exiting", 1417);
        return false;
    }
    return true;
}

void setInitialGlState(float zdist) {
    glEnable(GL_DEPTH_TEST);
    viewCam.createCamView(75.0f, 1.3333334f, 1.0f, zdist);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glClearColor(d_screen_color[0], d_screen_color[1], d_screen_color[2], 0.0f);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
}

} // namespace

int init() {
    float zdist = 0.0f;
    if (!ReadConfig(zdist)) return 0;

    savedDisplayMode = DEVMODE{};
    savedDisplayMode.dmSize = sizeof savedDisplayMode;
    displayModeSaved = EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &savedDisplayMode) != 0;

    // A mode number outside the table names no size at all, full screen or not.
    if (d_dispmode >= kDisplayModeCount) {
        d_fullscreen = 0;
        logMessage(1, "init( %d ) - ERROR: Couldn't find correct display mode\n\t...Exiting", 1407);
        return 0;
    }
    const DisplayMode& row = DisplayModeTable[d_dispmode];
    if (d_fullscreen && !switchDisplayMode(row)) return 0;

    RECT area{0, 0, row.width, row.height};
    AdjustWindowRect(&area, kWindowStyle, FALSE);
    mainWindow = CreateWindowEx(0, "GL_TEST", "Quorvale 3 - Level Viewer", kWindowStyle, 0, 0,
                                area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                                appInstance, nullptr);
    if (mainWindow == nullptr) {
        logMessage(1, "init( %d ) - ERROR: Couldn't create the Windo\n\t...Exiting", 1434);
        return 0;
    }

    DWORD flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    SetupPixelFormat(&flags, &d_colordepth, &d_depthbuff, &d_stencil, 0);
    if (deviceContext == nullptr) deviceContext = GetDC(mainWindow);

    // Without a current context every later GL call would go nowhere.
    glContext = wglCreateContext(deviceContext);
    if (glContext == nullptr || !wglMakeCurrent(deviceContext, glContext)) {
        logMessage(1, "init( %d ) - ERROR: Couldn't create the GL context\n\t...Exiting", 1456);
        return 0;
    }
    setInitialGlState(zdist);
    return 1;
}

DWORD SetupPixelFormat(DWORD* flags, uint8_t* colourBits, uint8_t* depthBits, uint8_t* stencilBits, int describeOnly) {
    if (deviceContext == nullptr) deviceContext = GetDC(mainWindow);

    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = *flags;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = *colourBits;
    descriptor.cDepthBits = *depthBits;
    descriptor.cStencilBits = *stencilBits;
    descriptor.iLayerType = PFD_MAIN_PLANE;

    if (!describeOnly) {
        int format = ChoosePixelFormat(deviceContext, &descriptor);
        if (!SetPixelFormat(deviceContext, format, &descriptor)) return GetLastError();
    }
    DescribePixelFormat(deviceContext, GetPixelFormat(deviceContext), sizeof descriptor, &descriptor);
    *colourBits = descriptor.cColorBits;
    *depthBits = descriptor.cDepthBits;
    *flags = descriptor.dwFlags;
    return 0;
}

void ShutdownViewer() {
    if (quitFlag) return;
    // GL calls need the context; after a failed init there is none and nothing was built.
    if (glContext != nullptr && fontBase != 0) glDeleteLists(fontBase, kFontLists);
    DeleteAllData();
    if (displayModeSaved) ChangeDisplaySettings(&savedDisplayMode, 0);
    if (glContext != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(glContext);
        glContext = nullptr;
    }
    if (deviceContext != nullptr) {
        ReleaseDC(mainWindow, deviceContext);
        deviceContext = nullptr;
    }
    if (d_fullscreen) {
        ChangeDisplaySettings(nullptr, 0);
        ShowCursor(TRUE);
    }
    DeleteAllFileLists();
    quitFlag = 1;
}
