#include "platform/DisplayModes.h"

#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/Errors.h"
#include "platform/detail/XConnection.h"

namespace {

struct OutputMode {
    RRMode id;
    unsigned width, height;
    unsigned refresh;  // whole hertz, 0 when the server does not say
};

// The primary output (or the first one driven by a CRTC) with its modes and the mode in use.
struct PrimaryOutput {
    XRRScreenResources* resources = nullptr;
    RROutput output = 0;
    RRCrtc crtc = 0;
    RRMode currentMode = 0;
    int crtcX = 0, crtcY = 0;
    Rotation rotation = RR_Rotate_0;
    std::vector<OutputMode> modes;

    PrimaryOutput() = default;
    PrimaryOutput(const PrimaryOutput&) = delete;
    PrimaryOutput& operator=(const PrimaryOutput&) = delete;
    ~PrimaryOutput() {
        if (resources) XRRFreeScreenResources(resources);
    }
};

unsigned refreshOf(const XRRModeInfo& mode) {
    if (!mode.hTotal || !mode.vTotal) return 0;
    return static_cast<unsigned>(std::lround(static_cast<double>(mode.dotClock) /
                                             (static_cast<double>(mode.hTotal) * mode.vTotal)));
}

const XRRModeInfo* modeInfo(const XRRScreenResources* resources, RRMode id) {
    for (int i = 0; i < resources->nmode; ++i)
        if (resources->modes[i].id == id) return &resources->modes[i];
    return nullptr;
}

bool readPrimaryOutput(PrimaryOutput& primary) {
    Display* display = qvplatform::xDisplay();
    int eventBase, errorBase;
    if (!display || !XRRQueryExtension(display, &eventBase, &errorBase)) return false;
    Window root = qvplatform::xRootWindow();
    primary.resources = XRRGetScreenResourcesCurrent(display, root);
    if (!primary.resources) return false;
    RROutput preferred = XRRGetOutputPrimary(display, root);
    for (int pass = 0; pass < 2 && !primary.output; ++pass) {
        for (int i = 0; i < primary.resources->noutput; ++i) {
            RROutput candidate = primary.resources->outputs[i];
            if (pass == 0 && candidate != preferred) continue;
            XRROutputInfo* info = XRRGetOutputInfo(display, primary.resources, candidate);
            if (info && info->crtc && info->connection != RR_Disconnected) {
                primary.output = candidate;
                primary.crtc = info->crtc;
                for (int m = 0; m < info->nmode; ++m) {
                    if (const XRRModeInfo* mode = modeInfo(primary.resources, info->modes[m]))
                        primary.modes.push_back({mode->id, mode->width, mode->height, refreshOf(*mode)});
                }
            }
            if (info) XRRFreeOutputInfo(info);
            if (primary.output) break;
        }
    }
    if (!primary.output) return false;
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, primary.resources, primary.crtc);
    if (!crtc) return false;
    primary.currentMode = crtc->mode;
    primary.crtcX = crtc->x;
    primary.crtcY = crtc->y;
    primary.rotation = crtc->rotation;
    XRRFreeCrtcInfo(crtc);
    return true;
}

DWORD bitsPerPixel() {
    Display* display = qvplatform::xDisplay();
    int depth = display ? DefaultDepth(display, qvplatform::xScreen()) : 24;
    return depth == 24 ? 32 : static_cast<DWORD>(depth);
}

void fill(DEVMODE& out, unsigned width, unsigned height, unsigned refresh) {
    out.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    out.dmBitsPerPel = bitsPerPixel();
    out.dmPelsWidth = width;
    out.dmPelsHeight = height;
    out.dmDisplayFlags = 0;
    out.dmDisplayFrequency = refresh;
}

// The mode the program started in, for ENUM_REGISTRY_SETTINGS and the restore.
std::optional<OutputMode> startMode;
bool changedMode = false;

void rememberStartMode(const PrimaryOutput& primary) {
    if (startMode) return;
    for (const OutputMode& mode : primary.modes)
        if (mode.id == primary.currentMode) startMode = mode;
}

bool fillScreenSize(DEVMODE& out) {
    Display* display = qvplatform::xDisplay();
    if (!display) return false;
    int screen = qvplatform::xScreen();
    fill(out, static_cast<unsigned>(DisplayWidth(display, screen)),
         static_cast<unsigned>(DisplayHeight(display, screen)), 0);
    return true;
}

// Switches the CRTC to the mode, resizing the screen to it (before when it grows, after when it
// shrinks, so the CRTC always fits); false when the server refuses.
bool switchTo(PrimaryOutput& primary, const OutputMode& mode) {
    Display* display = qvplatform::xDisplay();
    Window root = qvplatform::xRootWindow();
    int screen = qvplatform::xScreen();
    // Xlib's screen size stays as it was at connection time; the root window has the real one.
    Window rootReturn;
    int x, y;
    unsigned rootWidth = 0, rootHeight = 0, border, depth;
    XGetGeometry(display, root, &rootReturn, &x, &y, &rootWidth, &rootHeight, &border, &depth);
    int width = static_cast<int>(rootWidth), height = static_cast<int>(rootHeight);
    // Keep the screen's resolution in dots per millimetre.
    auto newMm = [](int mm, int pixels, unsigned target) {
        return pixels > 0 ? static_cast<int>(static_cast<long>(mm) * target / pixels) : mm;
    };
    int mmWidth = DisplayWidthMM(display, screen), mmHeight = DisplayHeightMM(display, screen);
    int mmPixelsWide = DisplayWidth(display, screen), mmPixelsHigh = DisplayHeight(display, screen);
    bool grows = static_cast<int>(mode.width) > width || static_cast<int>(mode.height) > height;
    qvplatform::beginXErrorTrap();
    XGrabServer(display);
    if (grows)
        XRRSetScreenSize(display, root, static_cast<int>(mode.width), static_cast<int>(mode.height),
                         newMm(mmWidth, mmPixelsWide, mode.width), newMm(mmHeight, mmPixelsHigh, mode.height));
    Status status = XRRSetCrtcConfig(display, primary.resources, primary.crtc, CurrentTime, 0, 0, mode.id,
                                     primary.rotation, &primary.output, 1);
    if (status == RRSetConfigSuccess && !grows)
        XRRSetScreenSize(display, root, static_cast<int>(mode.width), static_cast<int>(mode.height),
                         newMm(mmWidth, mmPixelsWide, mode.width), newMm(mmHeight, mmPixelsHigh, mode.height));
    XUngrabServer(display);
    bool accepted = qvplatform::endXErrorTrap() && status == RRSetConfigSuccess;
    return accepted;
}

// A change lasts for this run only, as a Windows full-screen change does: however the process
// ends normally (returning from main, exit, a quit that skips the program's own restore), the
// mode it started in comes back. Registered after the connection opened, so it runs while the
// connection is still there.
void restoreAtExit() {
    if (changedMode) ChangeDisplaySettings(nullptr, 0);
}

void restoreWhenTheProcessEnds() {
    static const bool registered = std::atexit(restoreAtExit) == 0;
    (void)registered;
}

} // namespace

BOOL WINAPI EnumDisplaySettings(LPCSTR, DWORD modeNumber, LPDEVMODE mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PrimaryOutput primary;
    bool haveOutput = readPrimaryOutput(primary);
    if (haveOutput) rememberStartMode(primary);
    if (modeNumber == ENUM_CURRENT_SETTINGS || modeNumber == ENUM_REGISTRY_SETTINGS) {
        RRMode wanted = modeNumber == ENUM_REGISTRY_SETTINGS && startMode ? startMode->id : primary.currentMode;
        for (const OutputMode& m : primary.modes) {
            if (m.id == wanted) {
                fill(*mode, m.width, m.height, m.refresh);
                return TRUE;
            }
        }
        return fillScreenSize(*mode) ? TRUE : FALSE;
    }
    if (!haveOutput || modeNumber >= primary.modes.size()) return FALSE;
    const OutputMode& m = primary.modes[modeNumber];
    fill(*mode, m.width, m.height, m.refresh);
    return TRUE;
}

LONG WINAPI ChangeDisplaySettings(LPDEVMODE mode, DWORD flags) {
    PrimaryOutput primary;
    if (!readPrimaryOutput(primary)) return mode ? DISP_CHANGE_FAILED : DISP_CHANGE_SUCCESSFUL;
    rememberStartMode(primary);
    if (!mode) {
        if (!changedMode || !startMode || primary.currentMode == startMode->id) return DISP_CHANGE_SUCCESSFUL;
        if (!switchTo(primary, *startMode)) return DISP_CHANGE_FAILED;
        changedMode = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    const OutputMode* current = nullptr;
    for (const OutputMode& m : primary.modes)
        if (m.id == primary.currentMode) current = &m;
    unsigned width = (mode->dmFields & DM_PELSWIDTH) ? mode->dmPelsWidth : (current ? current->width : 0);
    unsigned height = (mode->dmFields & DM_PELSHEIGHT) ? mode->dmPelsHeight : (current ? current->height : 0);
    if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != bitsPerPixel()) return DISP_CHANGE_BADMODE;
    bool anyRate = !(mode->dmFields & DM_DISPLAYFREQUENCY) || mode->dmDisplayFrequency <= 1;
    const OutputMode* chosen = nullptr;
    for (const OutputMode& m : primary.modes) {
        if (m.width != width || m.height != height) continue;
        if (!anyRate && m.refresh != 0 && m.refresh != mode->dmDisplayFrequency) continue;
        // The mode in use wins among equals, so a request for it changes nothing.
        if (!chosen || m.id == primary.currentMode) chosen = &m;
    }
    if (!chosen) return DISP_CHANGE_BADMODE;
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    if (chosen->id == primary.currentMode) return DISP_CHANGE_SUCCESSFUL;
    if (!switchTo(primary, *chosen)) return DISP_CHANGE_FAILED;
    changedMode = true;
    restoreWhenTheProcessEnds();
    return DISP_CHANGE_SUCCESSFUL;
}
