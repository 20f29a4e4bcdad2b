// qv_screen_fit: prints the display lines of a default.cfg that opens the viewer on the X display
// DISPLAY names, read through the same display-settings calls the viewer makes.
// A screen whose mode in use is one of the viewer's sizes gets that size in full screen at the
// mode's own refresh rate and depth, so the viewer's mode change changes nothing. Any other screen
// gets the largest of the viewer's sizes that fits on it as a window at its top-left corner, with
// the display mode left alone: many desktops cannot switch modes, and the viewer ends at start-up
// when the screen lacks the mode it is told to switch to.
#include <cstdio>

#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "platform/win32.h"

int main() {
    DEVMODE current{};
    current.dmSize = sizeof current;
    if (!EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &current)) {
        std::fprintf(stderr, "qv_screen_fit: cannot read the display settings (is DISPLAY set?)\n");
        return 1;
    }
    const unsigned width = current.dmPelsWidth, height = current.dmPelsHeight;
    int fitting = 0;   // the smallest size when none fits
    long fittingArea = 0;
    for (int row = 0; row < kDisplayModeCount; ++row) {
        const DisplayMode& size = DisplayModeTable[row];
        if (size.width == width && size.height == height) {
            if (current.dmDisplayFrequency != 0) {
                std::printf("# The screen's mode in use, %ux%u at %lu Hz\n", width, height,
                            static_cast<unsigned long>(current.dmDisplayFrequency));
            } else {
                // The viewer takes a mode whose rate is not reported as matching any d_refresh.
                std::printf("# The screen's mode in use, %ux%u (the display reports no refresh rate: any "
                            "d_refresh matches)\n",
                            width, height);
            }
            std::printf("d_dispmode %d\nd_fullscreen 1\nd_refresh %lu\nd_colordepth %lu\n", row,
                        static_cast<unsigned long>(current.dmDisplayFrequency ? current.dmDisplayFrequency : 60),
                        static_cast<unsigned long>(current.dmBitsPerPel));
            return 0;
        }
        const long area = static_cast<long>(size.width) * size.height;
        if (size.width <= width && size.height <= height && area > fittingArea) {
            fitting = row;
            fittingArea = area;
        }
    }
    const DisplayMode& size = DisplayModeTable[fitting];
    std::printf("# A %ux%u window on the %ux%u screen, whose mode stays as it is\n", size.width, size.height, width,
                height);
    std::printf("d_dispmode %d\nd_fullscreen 0\nd_refresh %lu\nd_colordepth %lu\n", fitting,
                static_cast<unsigned long>(current.dmDisplayFrequency ? current.dmDisplayFrequency : 60),
                static_cast<unsigned long>(current.dmBitsPerPel));
    return 0;
}
